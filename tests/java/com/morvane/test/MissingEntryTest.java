package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.morvane.TzJavaApi;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * A runtime that lacks the entry of TzbGetVersion3: runs in a JVM of its own
 * whose library search path names the simulated runtime built without
 * ordinal 72.
 */
@Tag("no72")
class MissingEntryTest {
    static final int GET_LAST_ERROR = 20;

    @Test
    void missingEntryGives0AndError9UntilAnotherEntryResolves() {
        Probe rt = Probe.main();
        rt.reset();
        assertEquals(0, TzJavaApi.TzbGetVersion3(1));
        assertEquals(9, TzJavaApi.TzbGetLastError());
        assertEquals(0, rt.callCount(GET_LAST_ERROR));  // answered without the runtime

        rt.setResult(35, 0, 1);
        assertEquals(1, TzJavaApi.TzbClose2(7));  // resolves a new entry: the code is reset
        rt.setResult(GET_LAST_ERROR, 0, 55);
        assertEquals(55, TzJavaApi.TzbGetLastError());
        assertEquals(1, rt.callCount(GET_LAST_ERROR));
    }
}
