package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import com.morvane.TzJavaApi;
import java.nio.charset.StandardCharsets;
import java.util.function.LongSupplier;

/** Checks of what the library hands the runtime, and of the calls it refuses. */
final class Calls {
    private Calls() {}

    /** The bytes of an ISO-8859-1 text, as the runtime sees a text. */
    static byte[] ascii(String text) {
        return text.getBytes(StandardCharsets.ISO_8859_1);
    }

    /**
     * The first call of {@code entry} was handed, as argument {@code arg}, a
     * zeroed buffer of {@code size} bytes and, as the next argument, its size.
     */
    static void assertZeroedBuffer(Probe rt, int entry, int arg, int size) {
        assertArrayEquals(new byte[size], rt.input(entry, 1, arg), "buffer handed to entry " + entry);
        assertEquals(size, rt.argument(entry, 1, arg + 1), "size handed to entry " + entry);
    }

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
