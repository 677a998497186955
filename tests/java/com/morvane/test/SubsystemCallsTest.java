package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.morvane.TzExtended;
import com.morvane.TzJavaApi;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.IntSupplier;
import java.util.function.LongToIntFunction;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Subsystem, error and version calls against the simulated runtime. */
class SubsystemCallsTest {
    static final long TWO_TO_32 = 1L << 32;
    static final int GET_LAST_ERROR = 20;
    static final int IS_COMPLETE = 31;
    static final int OPEN = 34;
    static final int CONTROL_SYSTEM = 54;
    static final int SET_LAST_ERROR = 56;

    final Probe rt = Probe.main();
    final Probe ext = Probe.ext();

    @BeforeEach
    void reset() {
        rt.reset();
        ext.reset();
    }

    static TzJavaApi.TZBOPENENTRY openEntry() {
        TzJavaApi.TZBOPENENTRY entry = new TzJavaApi.TZBOPENENTRY();
        entry.flCtrl = TWO_TO_32 | 0x80000001L;
        entry.htzbsys = 0xFFFFFFFFL;
        entry.lPort = -2;
        entry.pszPort = new StringBuffer("COM1");
        entry.tzbsr = new TzJavaApi.TZBSERIAL();
        entry.tzbsr.ulSerial = 0x1_2345_6789L;
        entry.tzbsr.usMask = (short) 0xABCD;
        entry.tzbsr.usReserved = (short) 0x8001;
        entry.usVersion = (short) 0xFFFF;
        entry.usEntry = 7;
        entry.ulFirmCode = 0xDEADBEEFL;
        entry.ulUserCode = -1;
        return entry;
    }

    @Test
    void openNarrowsItsNumbersAndHandsOnTheText() {
        rt.setResult(OPEN, 0, 0xFFFFFFF0L);
        int result = TzJavaApi.TzbOpen2(TWO_TO_32 + 5, 0, "COM2", 0x7_0000_0001L, -1, null);
        assertEquals(-16, result);
        assertEquals(1, rt.callCount(OPEN));
        assertEquals(5, rt.argument(OPEN, 1, 0));
        assertEquals(0, rt.argument(OPEN, 1, 1));
        assertEquals("COM2", rt.inputText(OPEN, 1, 2));
        assertEquals(1, rt.argument(OPEN, 1, 3));
        assertEquals(0xFFFFFFFFL, rt.argument(OPEN, 1, 4));
        assertEquals(0, rt.argument(OPEN, 1, 5));
    }

    @Test
    void openWithBit10HandsTheRuntimeTheRecordWithoutItsPortText() {
        rt.setResult(OPEN, 0, 3);
        TzJavaApi.TZBOPENENTRY entry = openEntry();
        assertEquals(3, TzJavaApi.TzbOpen2(1, TWO_TO_32 | 0x10, "x", 0, 0, entry));
        byte[] record = rt.input(OPEN, 1, 5);
        assertEquals(48, record.length);
        assertEquals(0x80000001L, Le.u32(record, 0));
        assertEquals(0xFFFFFFFFL, Le.u32(record, 4));
        assertEquals(0xFFFFFFFEL, Le.u32(record, 8));  // lPort -2
        assertEquals(0, Le.u32(record, 12));
        assertEquals(0, Le.u64(record, 16));  // pszPort: null, though the Java buffer holds COM1
        assertEquals(0x23456789L, Le.u32(record, 24));
        assertEquals(0xABCD, Le.u16(record, 28));
        assertEquals(0x8001, Le.u16(record, 30));
        assertEquals(0xFFFF, Le.u16(record, 32));
        assertEquals(7, Le.u16(record, 34));
        assertEquals(0xDEADBEEFL, Le.u32(record, 36));
        assertEquals(0xFFFFFFFFL, Le.u32(record, 40));
        assertEquals(0, Le.u32(record, 44));
        assertEquals("COM1", entry.pszPort.toString());  // nothing written back
    }

    @Test
    void openWithBit10ButNoRecordFailsWithError4AndNoCall() {
        assertEquals(0, TzJavaApi.TzbOpen2(1, 0x10, "COM1", 0, 0, null));
        assertEquals(0, rt.callCount(OPEN));
        assertEquals(4, TzJavaApi.TzbGetLastError());
    }

    @Test
    void openWithBit10AndNoSerialRecordFailsTheSameWay() {
        TzJavaApi.TZBOPENENTRY entry = openEntry();
        entry.tzbsr = null;
        assertEquals(0, TzJavaApi.TzbOpen2(1, 0x10, "COM1", 0, 0, entry));
        assertEquals(0, rt.callCount(OPEN));
        assertEquals(4, TzJavaApi.TzbGetLastError());
    }

    @Test
    void openWithoutBit10PassesNoRecordAndANullStringAsNullPointers() {
        rt.setResult(OPEN, 0, 1);
        assertEquals(1, TzJavaApi.TzbOpen2(1, 0xFFFFFFEFL, null, 0, 0, openEntry()));
        assertEquals(0xFFFFFFEFL, rt.argument(OPEN, 1, 1));
        assertEquals(0, rt.argument(OPEN, 1, 2));
        assertNull(rt.input(OPEN, 1, 2));
        assertEquals(0, rt.argument(OPEN, 1, 5));
        assertNull(rt.input(OPEN, 1, 5));
    }

    @Test
    void openHandsOnNonAsciiTextAsModifiedUtf8() {
        rt.setResult(OPEN, 0, 1);
        TzJavaApi.TzbOpen2(0, 0, "\u00e9\u0000", 0, 0, null);
        assertArrayEquals(new byte[] {(byte) 0xC3, (byte) 0xA9, (byte) 0xC0, (byte) 0x80}, rt.input(OPEN, 1, 2));
    }

    @Test
    void openHandsOnALongTextWhole() {
        rt.setResult(OPEN, 0, 1);
        String text = "p".repeat(100_000);
        assertEquals(1, TzJavaApi.TzbOpen2(0, 0, text, 0, 0, null));
        assertEquals(text, rt.inputText(OPEN, 1, 2));
    }

    static Stream<Arguments> oneValueCalls() {
        return Stream.of(
                Arguments.of("TzbClose2", 35, (LongToIntFunction) TzJavaApi::TzbClose2),
                Arguments.of("TzbGetVersion2", 33, (LongToIntFunction) TzJavaApi::TzbGetVersion2),
                Arguments.of("TzbGetVersion3", 72, (LongToIntFunction) TzJavaApi::TzbGetVersion3),
                Arguments.of("TzbSetLastError", 56, (LongToIntFunction) TzJavaApi::TzbSetLastError));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("oneValueCalls")
    void oneValueCallsNarrowTheirArgumentAndReturnTheRuntimeResult(String name, int entry, LongToIntFunction call) {
        rt.setResult(entry, 1, 0xFFFFFFFEL);
        rt.setResult(entry, 2, 0x7FFFFFFFL);
        assertEquals(-2, call.applyAsInt(TWO_TO_32 + 5));
        assertEquals(0x7FFFFFFF, call.applyAsInt(-1));
        assertEquals(5, rt.argument(entry, 1, 0));
        assertEquals(0xFFFFFFFFL, rt.argument(entry, 2, 0));
    }

    @Test
    void controlSystemHandsTheWhole64BitValueByAddress() {
        rt.setResult(CONTROL_SYSTEM, 0, 9);
        rt.setOutput(CONTROL_SYSTEM, 0, 2, new byte[] {1, 2, 3, 4, 5, 6, 7, 8});  // discarded
        assertEquals(9, TzJavaApi.TzbControlSystem2(TWO_TO_32 + 3, TWO_TO_32 + 4, 0x1122334455667788L, -1));
        assertEquals(3, rt.argument(CONTROL_SYSTEM, 1, 0));
        assertEquals(4, rt.argument(CONTROL_SYSTEM, 1, 1));
        assertEquals(0x1122334455667788L, Le.u64(rt.input(CONTROL_SYSTEM, 1, 2), 0));
        assertEquals(0xFFFFFFFFL, rt.argument(CONTROL_SYSTEM, 1, 3));
    }

    @Test
    void isCompleteIsTrueForAnyNonZeroResult() {
        rt.setResult(IS_COMPLETE, 1, 2);
        rt.setResult(IS_COMPLETE, 2, 0x80000000L);
        rt.setResult(IS_COMPLETE, 3, 0);
        assertTrue(TzJavaApi.TzbIsComplete(TWO_TO_32 + 5));
        assertTrue(TzJavaApi.TzbIsComplete(0));
        assertFalse(TzJavaApi.TzbIsComplete(0));
        assertEquals(5, rt.argument(IS_COMPLETE, 1, 0));
        assertArrayEquals(new byte[4], rt.input(IS_COMPLETE, 1, 1));
    }

    @Test
    void lastErrorIsSetAndReadThroughTheRuntime() {
        assertEquals(1, TzJavaApi.TzbSetLastError(TWO_TO_32 + 77));
        assertEquals(77, TzJavaApi.TzbGetLastError());
        assertEquals(1, rt.callCount(GET_LAST_ERROR));
        rt.setResult(GET_LAST_ERROR, 0, 0xFFFFFFFFL);
        assertEquals(-1, TzJavaApi.TzbGetLastError());
    }

    /**
     * Each thread keeps its own last error, in both runtimes: threads that
     * set and read theirs at the same time never see another's. Returns the
     * number of reads that gave another thread's code.
     */
    static int wrongReadsOfThreads(LongToIntFunction set, IntSupplier get) throws Exception {
        int threads = 8;
        ExecutorService pool = Executors.newFixedThreadPool(threads);
        try {
            CyclicBarrier start = new CyclicBarrier(threads);
            List<Future<Integer>> wrong = new ArrayList<>();
            for (int t = 0; t < threads; t++) {
                int own = 1000 * (t + 1);
                wrong.add(pool.submit(() -> {
                    start.await();
                    int count = 0;
                    for (int i = 0; i < 5000; i++) {
                        set.applyAsInt(own + i % 100);
                        count += get.getAsInt() == own + i % 100 ? 0 : 1;
                    }
                    return count;
                }));
            }
            int total = 0;
            for (Future<Integer> f : wrong) {
                total += f.get();
            }
            return total;
        } finally {
            pool.shutdown();
        }
    }

    @Test
    void everyThreadReadsTheLastErrorItSetItself() throws Exception {
        assertEquals(0, wrongReadsOfThreads(TzJavaApi::TzbSetLastError, TzJavaApi::TzbGetLastError));
        assertEquals(0, wrongReadsOfThreads(TzExtended::TzxSetLastError, TzExtended::TzxGetLastError));
        // A thread that never set one reads 0, whatever the others set.
        TzJavaApi.TzbSetLastError(33);
        Thread fresh = new Thread(() -> assertEquals(0, TzJavaApi.TzbGetLastError()));
        AtomicReference<Throwable> failure = new AtomicReference<>();
        fresh.setUncaughtExceptionHandler((thread, e) -> failure.set(e));
        fresh.start();
        fresh.join();
        assertNull(failure.get());
        assertEquals(33, TzJavaApi.TzbGetLastError());
    }

    @Test
    void applicationInfoLeavesError9AndCallsNothingElse() {
        assertEquals(0, TzJavaApi.TzbApplicationInfo2());
        assertEquals(1, rt.callCount(SET_LAST_ERROR));
        assertEquals(9, rt.argument(SET_LAST_ERROR, 1, 0));
        assertEquals(9, TzJavaApi.TzbGetLastError());
    }

    @Test
    void extendedLastErrorGoesToTheExtendedRuntime() {
        ext.setResult(1, 0, 0xFFFFFFFFL);
        assertEquals(-1, TzExtended.TzxGetLastError());
        ext.setResult(4, 0, 6);
        assertEquals(6, TzExtended.TzxSetLastError(TWO_TO_32 + 12));
        assertEquals(12, ext.argument(4, 1, 0));
        assertEquals(0, rt.callCount(SET_LAST_ERROR));
    }
}
