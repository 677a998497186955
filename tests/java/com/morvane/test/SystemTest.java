package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;

import com.morvane.TzJavaApi;
import java.nio.charset.StandardCharsets;
import java.util.function.LongSupplier;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** System, information and status queries against the simulated runtime. */
class SystemTest {
    static final long TWO_TO_32 = 1L << 32;
    static final int QUERY_STATUS = 43;
    static final int QUERY_SYSTEM = 50;
    static final int QUERY_INFO = 61;

    final Probe rt = Probe.main();

    @BeforeEach
    void reset() {
        rt.reset();
        Probe.ext().reset();
    }

    static void assertVersion(TzJavaApi.TZBVERSION v, int version, int sub, int build, int count, int year,
                              int month, int day, long reserved) {
        assertEquals((short) version, v.usVersion);
        assertEquals((short) sub, v.usSubVersion);
        assertEquals((short) build, v.usBuild);
        assertEquals((short) count, v.usCount);
        assertEquals((short) year, v.usYear);
        assertEquals((byte) month, v.bMonth);
        assertEquals((byte) day, v.bDay);
        assertEquals(reserved, v.ulReserved1);
    }

    // -----------------------------------------------------------------
    // TzbQueryInfo2

    @Test
    void queryInfoLibraryVersionFormAnswersWithoutTheRuntime() {
        TzJavaApi.TZBVERSION version = new TzJavaApi.TZBVERSION();
        version.ulReserved1 = 5;
        assertEquals(16, TzJavaApi.TzbQueryInfo2(1, TWO_TO_32 | 0x14, version));
        assertVersion(version, 6, 71, 7124, 500, 2025, 10, 27, 0);
        assertEquals(0, rt.callCount(QUERY_INFO));
    }

    @Test
    void queryInfoLibraryVersionFormWithoutBit10LeavesError11() {
        TzJavaApi.TZBVERSION version = new TzJavaApi.TZBVERSION();
        assertEquals(0, TzJavaApi.TzbQueryInfo2(1, 0x4, version));
        assertEquals(11, TzJavaApi.TzbGetLastError());
        assertEquals(0, version.usVersion);
        assertEquals(0, rt.callCount(QUERY_INFO));
    }

    @Test
    void queryInfoVersionRecordWithBothLowBitsLeavesError4WithoutACall() {
        rt.setResult(QUERY_INFO, 0, 16);
        Calls.assertRefused(rt, QUERY_INFO, () -> TzJavaApi.TzbQueryInfo2(1, 0x13, new TzJavaApi.TZBVERSION()));
    }

    @Test
    void queryInfoVersionRecordComesFromTheRuntime() {
        rt.setResult(QUERY_INFO, 0, 0xFFFFFFFFL);
        byte[] record = new byte[16];
        Le.putU16(record, 0, 0xFFFF);
        Le.putU16(record, 2, 2);
        Le.putU16(record, 4, 0x8000);
        Le.putU16(record, 6, 4);
        Le.putU16(record, 8, 2024);
        record[10] = (byte) 0xFF;
        record[11] = 31;
        Le.putU32(record, 12, 0xFFFFFFFFL);
        rt.setOutput(QUERY_INFO, 0, 2, record);
        TzJavaApi.TZBVERSION version = new TzJavaApi.TZBVERSION();
        assertEquals(-1, TzJavaApi.TzbQueryInfo2(TWO_TO_32 + 2, 0x12, version));
        assertVersion(version, 0xFFFF, 2, 0x8000, 4, 2024, 0xFF, 31, 0xFFFFFFFFL);
        assertEquals(2, rt.argument(QUERY_INFO, 1, 0));
        assertEquals(0x12, rt.argument(QUERY_INFO, 1, 1));
        Calls.assertZeroedBuffer(rt, QUERY_INFO, 2, 16);
    }

    @Test
    void queryInfoTextFormExchangesTheText() {
        rt.setResult(QUERY_INFO, 0, 7);
        rt.setOutput(QUERY_INFO, 0, 2, Calls.ascii("runtime 8.1\0"));
        StringBuffer buffer = new StringBuffer("ask");
        assertEquals(7, TzJavaApi.TzbQueryInfo2(1, 0x1, buffer));
        assertEquals("runtime 8.1", buffer.toString());
        assertEquals(0x1, rt.argument(QUERY_INFO, 1, 1));
        assertEquals(256, rt.argument(QUERY_INFO, 1, 3));
        byte[] handed = rt.input(QUERY_INFO, 1, 2);
        assertEquals(256, handed.length);
        assertEquals("ask\0", new String(handed, 0, 4, StandardCharsets.ISO_8859_1));
    }

    @Test
    void queryInfoTextFormWithANullBufferAsksTheRuntimeNothing() {
        rt.setResult(QUERY_INFO, 0, 7);
        assertEquals(0, TzJavaApi.TzbQueryInfo2(1, 0, null));
        assertEquals(0, rt.callCount(QUERY_INFO));
    }

    @Test
    void queryInfoTextFormThatFailsLeavesTheBufferEmpty() {
        rt.setOutput(QUERY_INFO, 0, 2, Calls.ascii("ignored\0"));
        StringBuffer buffer = new StringBuffer("ask");
        assertEquals(0, TzJavaApi.TzbQueryInfo2(1, 0, buffer));
        assertEquals("", buffer.toString());
        assertEquals(1, rt.callCount(QUERY_INFO));
    }

    static Stream<Arguments> queryInfoWrongOutputs() {
        return Stream.of(
                Arguments.of("library version, null", 0x14L, null),
                Arguments.of("library version, StringBuffer", 0x14L, new StringBuffer()),
                Arguments.of("version record, null", 0x10L, null),
                Arguments.of("version record, TZBSTATUS", 0x10L, new TzJavaApi.TZBSTATUS()),
                Arguments.of("text, TZBVERSION", 0L, new TzJavaApi.TZBVERSION()),
                Arguments.of("text, 256 bytes", 0L, new StringBuffer("t".repeat(256))));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("queryInfoWrongOutputs")
    void queryInfoRefusesAnOutputThatDoesNotFitTheForm(String name, long control, Object out) {
        rt.setResult(QUERY_INFO, 0, 16);
        Calls.assertRefused(rt, QUERY_INFO, () -> TzJavaApi.TzbQueryInfo2(1, control, out));
    }

    // -----------------------------------------------------------------
    // TzbQueryStatus2

    @Test
    void queryStatusDeliversBothFields() {
        rt.setResult(QUERY_STATUS, 0, 4);
        rt.setOutput(QUERY_STATUS, 0, 2, new byte[] {(byte) 0xFF, (byte) 0xFF, 2, 1});
        TzJavaApi.TZBSTATUS status = new TzJavaApi.TZBSTATUS();
        assertEquals(4, TzJavaApi.TzbQueryStatus2(TWO_TO_32 + 5, TWO_TO_32 + 6, status));
        assertEquals(-1, status.usFlags);
        assertEquals(0x102, status.usDrvInt);
        assertEquals(5, rt.argument(QUERY_STATUS, 1, 0));
        assertEquals(6, rt.argument(QUERY_STATUS, 1, 1));
        assertEquals(4, rt.argument(QUERY_STATUS, 1, 3));
    }

    // -----------------------------------------------------------------
    // TzbQuerySystem2

    static byte[] systemRecord() {
        byte[] record = new byte[64];
        Le.putU32(record, 0, 0xFFFFFFFFL);
        for (int i = 0; i < 6; i++) {
            Le.putU16(record, 16 + 2 * i, 0xFFF0 + i);
        }
        return record;
    }

    @Test
    void querySystemAppendsTheServerNameToWhatTheBufferHeld() {
        rt.setResult(QUERY_SYSTEM, 0, 64);
        rt.setOutput(QUERY_SYSTEM, 0, 2, systemRecord());
        rt.setOutputText(QUERY_SYSTEM, 0, 2, 8, Calls.ascii("KEYSERVER"));
        TzJavaApi.TZBSYSTEM system = new TzJavaApi.TZBSYSTEM();
        system.pszServerName = new StringBuffer("server: ");
        assertEquals(64, TzJavaApi.TzbQuerySystem2(TWO_TO_32 + 3, 0x7, system, 99));
        assertEquals("server: KEYSERVER", system.pszServerName.toString());
        assertEquals(0xFFFFFFFFL, system.flCtrl);
        assertEquals((short) 0xFFF0, system.idNetUser);
        assertEquals((short) 0xFFF1, system.cMaxUser);
        assertEquals((short) 0xFFF2, system.cFreeUser);
        assertEquals((short) 0xFFF3, system.cbMaxData);
        assertEquals((short) 0xFFF4, system.cRefreshError);
        assertEquals((short) 0xFFF5, system.usReserved1);
        assertEquals(3, rt.argument(QUERY_SYSTEM, 1, 0));
        assertEquals(0x7, rt.argument(QUERY_SYSTEM, 1, 1));
        Calls.assertZeroedBuffer(rt, QUERY_SYSTEM, 2, 64);
    }

    @Test
    void querySystemWithoutServerNameOrBufferSetsTheOtherFields() {
        rt.setResult(QUERY_SYSTEM, 0, 1);
        rt.setOutput(QUERY_SYSTEM, 0, 2, systemRecord());
        TzJavaApi.TZBSYSTEM noText = new TzJavaApi.TZBSYSTEM();
        noText.pszServerName = new StringBuffer("kept");
        assertEquals(1, TzJavaApi.TzbQuerySystem2(1, 0, noText, 0));
        assertEquals("kept", noText.pszServerName.toString());
        assertEquals((short) 0xFFF5, noText.usReserved1);

        rt.setOutputText(QUERY_SYSTEM, 0, 2, 8, Calls.ascii("KEYSERVER"));
        TzJavaApi.TZBSYSTEM noBuffer = new TzJavaApi.TZBSYSTEM();
        assertEquals(1, TzJavaApi.TzbQuerySystem2(1, 0, noBuffer, 0));
        assertNull(noBuffer.pszServerName);
        assertEquals(0xFFFFFFFFL, noBuffer.flCtrl);
        assertEquals((short) 0xFFF5, noBuffer.usReserved1);
    }

    @Test
    void querySystemOpenedEntryAppendsThePortTextWithoutClearing() {
        rt.setResult(QUERY_SYSTEM, 0, 80);
        rt.setOutput(QUERY_SYSTEM, 0, 2, Le.record(80, 1, 2, 0xFFFFFFFEL));
        rt.setOutputText(QUERY_SYSTEM, 0, 2, 16, Calls.ascii("COM9"));
        TzJavaApi.TZBOPENENTRY entry = new TzJavaApi.TZBOPENENTRY();
        entry.pszPort = new StringBuffer("old ");
        assertEquals(80, TzJavaApi.TzbQuerySystem2(1, 0x5, entry, 0));
        assertEquals("old COM9", entry.pszPort.toString());
        assertEquals(1, entry.flCtrl);
        assertEquals(2, entry.htzbsys);
        assertEquals(-2, entry.lPort);
        assertEquals(0x5, rt.argument(QUERY_SYSTEM, 1, 1));
        Calls.assertZeroedBuffer(rt, QUERY_SYSTEM, 2, 80);
    }

    @Test
    void querySystemTextFormExchangesTheTextAndCallsEvenWithoutABuffer() {
        rt.setResult(QUERY_SYSTEM, 0, 2);
        rt.setOutput(QUERY_SYSTEM, 0, 2, Calls.ascii("net\0"));
        StringBuffer buffer = new StringBuffer("in");
        assertEquals(2, TzJavaApi.TzbQuerySystem2(1, 0, (Object) buffer, 0));
        assertEquals("net", buffer.toString());
        assertEquals("in\0", new String(rt.input(QUERY_SYSTEM, 1, 2), 0, 3, StandardCharsets.ISO_8859_1));
        assertEquals(256, rt.argument(QUERY_SYSTEM, 1, 3));

        assertEquals(2, TzJavaApi.TzbQuerySystem2(1, 0, (Object) null, 0));
        assertEquals(2, rt.callCount(QUERY_SYSTEM));
    }

    // -----------------------------------------------------------------
    // Failures and refusals

    static Stream<Arguments> failingCalls() {
        TzJavaApi.TZBVERSION version = new TzJavaApi.TZBVERSION();
        TzJavaApi.TZBSTATUS status = new TzJavaApi.TZBSTATUS();
        TzJavaApi.TZBSYSTEM system = new TzJavaApi.TZBSYSTEM();
        system.pszServerName = new StringBuffer("kept");
        TzJavaApi.TZBOPENENTRY entry = new TzJavaApi.TZBOPENENTRY();
        entry.pszPort = new StringBuffer("kept");
        StringBuffer text = new StringBuffer("in");
        return Stream.of(
                Arguments.of("version record", QUERY_INFO, (LongSupplier) () ->
                        TzJavaApi.TzbQueryInfo2(1, 0x10, version), (Runnable) () -> assertEquals(0, version.usYear)),
                Arguments.of("status", QUERY_STATUS, (LongSupplier) () ->
                        TzJavaApi.TzbQueryStatus2(1, 0, status), (Runnable) () -> assertEquals(0, status.usFlags)),
                Arguments.of("system", QUERY_SYSTEM, (LongSupplier) () ->
                        TzJavaApi.TzbQuerySystem2(1, 0, system, 0), (Runnable) () -> {
                            assertEquals("kept", system.pszServerName.toString());
                            assertEquals(0, system.flCtrl);
                        }),
                Arguments.of("opened entry", QUERY_SYSTEM, (LongSupplier) () ->
                        TzJavaApi.TzbQuerySystem2(1, 0, entry, 0), (Runnable) () -> {
                            assertEquals("kept", entry.pszPort.toString());
                            assertEquals(0, entry.flCtrl);
                        }),
                Arguments.of("text", QUERY_SYSTEM, (LongSupplier) () ->
                        TzJavaApi.TzbQuerySystem2(1, 0, (Object) text, 0), (Runnable) () ->
                        assertEquals("", text.toString())));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("failingCalls")
    void aFailedRuntimeCallLeavesTheJavaObjectsUntouched(String name, int entry, LongSupplier call,
                                                          Runnable untouched) {
        byte[] garbage = new byte[80];
        java.util.Arrays.fill(garbage, (byte) 'g');
        rt.setOutput(entry, 0, 2, garbage);
        assertEquals(0, call.getAsLong());
        assertEquals(1, rt.callCount(entry));
        untouched.run();
    }

    static Stream<Arguments> refusedCalls() {
        return Stream.of(
                Arguments.of("status, null", QUERY_STATUS, (LongSupplier) () ->
                        TzJavaApi.TzbQueryStatus2(1, 0, null)),
                Arguments.of("system, null", QUERY_SYSTEM, (LongSupplier) () ->
                        TzJavaApi.TzbQuerySystem2(1, 0, (TzJavaApi.TZBSYSTEM) null, 0)),
                Arguments.of("opened entry, null", QUERY_SYSTEM, (LongSupplier) () ->
                        TzJavaApi.TzbQuerySystem2(1, 0, (TzJavaApi.TZBOPENENTRY) null, 0)),
                Arguments.of("text, no StringBuffer", QUERY_SYSTEM, (LongSupplier) () ->
                        TzJavaApi.TzbQuerySystem2(1, 0, (Object) "text", 0)),
                Arguments.of("text, 300 bytes", QUERY_SYSTEM, (LongSupplier) () ->
                        TzJavaApi.TzbQuerySystem2(1, 0, (Object) new StringBuffer("t".repeat(300)), 0)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusedCalls")
    void missingOrWrongObjectsAreRefusedBeforeTheRuntimeIsCalled(String name, int entry, LongSupplier call) {
        rt.setResult(entry, 0, 1);
        Calls.assertRefused(rt, entry, call);
    }
}
