package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import com.morvane.TzExtended;
import com.morvane.TzJavaApi;
import org.junit.jupiter.api.MethodOrderer;
import org.junit.jupiter.api.Order;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestMethodOrder;

/**
 * The library loaded with no runtime to be found: runs in a JVM of its own
 * whose library search path holds neither simulated runtime.
 */
@Tag("no-runtime")
@TestMethodOrder(MethodOrderer.OrderAnnotation.class)
class NoRuntimeTest {
    @Test
    @Order(1)
    void lastErrorIs128AsTheVeryFirstCall() {
        assertEquals(128, TzJavaApi.TzbGetLastError());
    }

    @Test
    void callsFailAndTheLastErrorStays128() {
        assertEquals(0, TzJavaApi.TzbClose2(1));
        assertEquals(0, TzJavaApi.TzbOpen2(1, 0, "COM1", 0, 0, null));
        assertFalse(TzJavaApi.TzbIsComplete(1));
        assertEquals(0, TzJavaApi.TzbApplicationInfo2());
        assertEquals(128, TzJavaApi.TzbGetLastError());
    }

    @Test
    void extendedRuntimeAnswers209And0() {
        assertEquals(209, TzExtended.TzxGetLastError());
        assertEquals(0, TzExtended.TzxSetLastError(5));
    }

    @Test
    void versionTextNeedsNoRuntime() {
        StringBuffer buffer = new StringBuffer();
        assertEquals(32, TzJavaApi.TezralJniGetVersionString(buffer));
        assertEquals("Version 6.71 of October 27, 2025", buffer.toString());
    }
}
