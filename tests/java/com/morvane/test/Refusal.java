package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.morvane.TzJavaApi;
import java.util.function.LongSupplier;

/** Checks of calls that the library refuses because of what Java handed in. */
final class Refusal {
    private Refusal() {}

    /**
     * The call gives 0 without calling {@code entry} of the runtime, and the
     * runtime's last error is 4 afterwards.
     */
    static void assertRefused(Probe rt, int entry, LongSupplier call) {
        int before = rt.callCount(entry);
        assertEquals(0, call.getAsLong(), "result");
        assertEquals(before, rt.callCount(entry), "calls of entry " + entry);
        assertEquals(4, TzJavaApi.TzbGetLastError(), "last error");
    }
}
