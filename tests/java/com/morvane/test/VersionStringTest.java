package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.morvane.TzJavaApi;
import org.junit.jupiter.api.Test;

/** The library's version text delivered into a Java StringBuffer. */
class VersionStringTest {
    static final String VERSION = "Version 6.71 of October 27, 2025";

    @Test
    void appendsTheVersionTextToWhatTheBufferHolds() {
        StringBuffer buffer = new StringBuffer("abc");
        assertEquals(32, TzJavaApi.TezralJniGetVersionString(buffer));
        assertEquals("abc" + VERSION, buffer.toString());
        assertEquals(32, TzJavaApi.TezralJniGetVersionString(buffer));
        assertEquals("abc" + VERSION + VERSION, buffer.toString());
    }

    @Test
    void nullBufferStillGivesTheLength() {
        assertEquals(32, TzJavaApi.TezralJniGetVersionString(null));
    }
}
