package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.morvane.TzJavaApi;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Memory handles against the simulated runtime. */
class MemoryTest {
    static final long TWO_TO_32 = 1L << 32;
    static final int ALLOC = 57;
    static final int FREE = 58;
    static final int WRITE = 59;
    static final int READ = 60;

    final Probe rt = Probe.main();

    @BeforeEach
    void reset() {
        rt.reset();
        Probe.ext().reset();
    }

    @Test
    void allocNarrowsItsArgumentsAndReturnsTheHandleUnsigned() {
        rt.setResult(ALLOC, 1, 0xFFFFFFFFL);
        rt.setResult(ALLOC, 2, 0);
        assertEquals(4294967295L, TzJavaApi.TzbAllocMem(TWO_TO_32 + 16, -1));
        assertEquals(16, rt.argument(ALLOC, 1, 0));
        assertEquals(0xFFFFFFFFL, rt.argument(ALLOC, 1, 1));
        assertEquals(0, TzJavaApi.TzbAllocMem(1, 1));
    }

    @Test
    void freeIsTrueForAnyNonZeroResult() {
        rt.setResult(FREE, 1, 2);
        rt.setResult(FREE, 2, 0x80000000L);
        rt.setResult(FREE, 3, 0);
        assertTrue(TzJavaApi.TzbFreeMem(TWO_TO_32 + 9));
        assertTrue(TzJavaApi.TzbFreeMem(1));
        assertFalse(TzJavaApi.TzbFreeMem(1));
        assertEquals(9, rt.argument(FREE, 1, 0));
    }

    @Test
    void readCopiesSizeBytesIntoTheArrayAndSignExtendsTheResult() {
        rt.setResult(READ, 0, 0xFFFFFFFFL);
        rt.setOutput(READ, 0, 1, new byte[] {1, 2, 3, 4, 5});
        byte[] array = {9, 9, 9, 9, 9};
        assertEquals(-1L, TzJavaApi.TzbReadMem(TWO_TO_32 + 7, array, 3));
        assertArrayEquals(new byte[] {1, 2, 3, 9, 9}, array);
        assertEquals(7, rt.argument(READ, 1, 0));
        Calls.assertZeroedBuffer(rt, READ, 1, 3);
    }

    @Test
    void readCopiesEvenAfterAFailedCallAndZeroesWhatTheRuntimeLeft() {
        rt.setOutput(READ, 0, 1, new byte[] {1, 2});
        byte[] array = {9, 9, 9, 9, 9};
        assertEquals(0, TzJavaApi.TzbReadMem(1, array, 4));
        assertArrayEquals(new byte[] {1, 2, 0, 0, 9}, array);
    }

    @Test
    void readOfSizeZeroCallsTheRuntimeAndCopiesNothing() {
        rt.setResult(READ, 0, 1);
        rt.setOutput(READ, 0, 1, new byte[] {1, 2});
        byte[] array = {9};
        assertEquals(1, TzJavaApi.TzbReadMem(1, array, 0));
        assertEquals(0, rt.argument(READ, 1, 2));
        assertArrayEquals(new byte[] {9}, array);
        assertEquals(1, TzJavaApi.TzbReadMem(1, new byte[0], 0));
    }

    @Test
    void writeHandsTheRuntimeExactlyTheFirstSizeBytes() {
        rt.setResult(WRITE, 0, 0xFFFFFFFEL);
        assertEquals(-2L, TzJavaApi.TzbWriteMem(TWO_TO_32 + 3, new byte[] {1, 2, 3, 4}, 3));
        assertEquals(3, rt.argument(WRITE, 1, 0));
        assertArrayEquals(new byte[] {1, 2, 3}, rt.input(WRITE, 1, 1));
        assertEquals(3, rt.argument(WRITE, 1, 2));
        assertEquals(-2L, TzJavaApi.TzbWriteMem(1, new byte[0], 0));
        assertArrayEquals(new byte[0], rt.input(WRITE, 2, 1));
    }

    /** Transfers of every size copy exactly the first size bytes, in both directions. */
    @ParameterizedTest(name = "size {0}")
    @MethodSource("transferSizes")
    void transfersOfAnySizeMoveExactlyTheFirstSizeBytes(int size) {
        byte[] bytes = new byte[size];
        for (int i = 0; i < size; i++) bytes[i] = (byte) (i * 7 + 1);
        rt.setResult(READ, 0, size);
        rt.setOutput(READ, 0, 1, bytes);
        byte[] array = new byte[size + 2];
        java.util.Arrays.fill(array, (byte) 9);
        assertEquals(size, TzJavaApi.TzbReadMem(1, array, size));
        assertArrayEquals(bytes, java.util.Arrays.copyOf(array, size));
        assertEquals(9, array[size]);
        assertEquals(9, array[size + 1]);

        rt.setResult(WRITE, 0, 1);
        assertEquals(1, TzJavaApi.TzbWriteMem(1, array, size));
        assertArrayEquals(bytes, rt.input(WRITE, 1, 1));
        assertEquals(9, array[size]);
    }

    static Stream<Integer> transferSizes() {
        return Stream.of(1, 512, 513, 64 << 10);
    }

    @ParameterizedTest(name = "size {0}")
    @MethodSource("sizesBeyondTheArray")
    void readBeyondTheArrayRaisesTheArrayBoundsExceptionAfterTheCall(int size) {
        rt.setResult(READ, 0, 1);
        rt.setOutput(READ, 0, 1, new byte[] {1, 2, 3, 4, 5});
        byte[] array = {9, 9, 9, 9};
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> TzJavaApi.TzbReadMem(1, array, size));
        assertEquals(1, rt.callCount(READ));
        assertArrayEquals(new byte[] {9, 9, 9, 9}, array);
    }

    @ParameterizedTest(name = "size {0}")
    @MethodSource("sizesBeyondTheArray")
    void writeBeyondTheArrayRaisesTheArrayBoundsExceptionWithoutACall(int size) {
        rt.setResult(WRITE, 0, 1);
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> TzJavaApi.TzbWriteMem(1, new byte[4], size));
        assertEquals(0, rt.callCount(WRITE));
    }

    static Stream<Integer> sizesBeyondTheArray() {
        return Stream.of(5, Integer.MAX_VALUE);
    }

    static Stream<Arguments> refusedTransfers() {
        return Stream.of(
                Arguments.of("read, negative size", READ, new byte[4], -1),
                Arguments.of("read, most negative size", READ, new byte[4], Integer.MIN_VALUE),
                Arguments.of("read, null array", READ, null, 0),
                Arguments.of("write, negative size", WRITE, new byte[4], -1),
                Arguments.of("write, null array", WRITE, null, 4));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusedTransfers")
    void negativeSizesAndNullArraysAreRefusedBeforeTheRuntimeIsCalled(String name, int entry, byte[] array,
                                                                     int size) {
        rt.setResult(entry, 0, 1);
        Calls.assertRefused(rt, entry, () -> entry == READ
                ? TzJavaApi.TzbReadMem(1, array, size)
                : TzJavaApi.TzbWriteMem(1, array, size));
    }
}
