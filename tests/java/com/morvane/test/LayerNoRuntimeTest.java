package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.morvane.tz.KeyRuntime;
import com.morvane.tz.TzError;
import com.morvane.tz.TzException;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/** The Java layer in a JVM whose library search path has no runtime. */
@Tag("no-runtime")
class LayerNoRuntimeTest {
    @Test
    void aMissingRuntimeIsTheErrorOfEveryCall() {
        assertEquals("Version 6.71 of October 27, 2025", KeyRuntime.libraryVersionText());
        for (var call : new org.junit.jupiter.api.function.Executable[] {
                KeyRuntime::runtimeDescription, KeyRuntime::ports, () -> KeyRuntime.open(10, 100)}) {
            TzException e = assertThrows(TzException.class, call);
            assertEquals(TzError.RUNTIME_MISSING, e.error());
            assertEquals("RUNTIME_MISSING", e.errorName());
        }
    }
}
