package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;

import com.morvane.TzJavaApi;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.function.LongSupplier;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Port and server enumeration against the simulated runtime. */
class PortsTest {
    static final long TWO_TO_32 = 1L << 32;
    static final int LIST_PORT = 38;
    static final int QUERY_PORT = 42;
    static final int ENUM_PORTS = 48;
    static final int SET_PORT = 49;
    static final int ENUM_SERVERS = 52;

    final Probe rt = Probe.main();

    @BeforeEach
    void reset() {
        rt.reset();
        Probe.ext().reset();
    }

    // -----------------------------------------------------------------
    // TzbEnumPorts2, TzbEnumServers2: text through a StringBuffer

    /** A text method: its entry, the argument number of its buffer, and the call with a given buffer. */
    interface TextCall {
        int call(StringBuffer buffer);
    }

    static Stream<Arguments> textMethods() {
        return Stream.of(
                Arguments.of("TzbEnumPorts2", ENUM_PORTS, 2, (TextCall) b -> TzJavaApi.TzbEnumPorts2(TWO_TO_32 + 1, -1, b)),
                Arguments.of("TzbEnumServers2", ENUM_SERVERS, 1, (TextCall) b -> TzJavaApi.TzbEnumServers2(TWO_TO_32 + 1, b)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("textMethods")
    void textMethodsHandTheBufferTextInAndDeliverTheRuntimeText(String name, int entry, int arg, TextCall call) {
        rt.setResult(entry, 0, 0xFFFFFFFFL);
        rt.setOutput(entry, 0, arg, Calls.ascii("COM1;COM2\0"));
        StringBuffer buffer = new StringBuffer("COM1");
        assertEquals(-1, call.call(buffer));
        assertEquals("COM1;COM2", buffer.toString());

        assertEquals(1, rt.argument(entry, 1, 0));
        if (entry == ENUM_PORTS) {
            assertEquals(0xFFFFFFFFL, rt.argument(entry, 1, 1));
        }
        assertEquals(256, rt.argument(entry, 1, arg + 1));
        byte[] handed = rt.input(entry, 1, arg);
        assertEquals(256, handed.length);
        byte[] expected = new byte[256];
        System.arraycopy(Calls.ascii("COM1"), 0, expected, 0, 4);
        assertArrayEquals(expected, handed);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("textMethods")
    void textMethodsLeaveTheBufferEmptyWhenTheRuntimeFails(String name, int entry, int arg, TextCall call) {
        rt.setOutput(entry, 0, arg, Calls.ascii("ignored\0"));
        StringBuffer buffer = new StringBuffer("COM1");
        assertEquals(0, call.call(buffer));
        assertEquals("", buffer.toString());
        assertEquals(1, rt.callCount(entry));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("textMethods")
    void textMethodsCallTheRuntimeEvenWithANullBuffer(String name, int entry, int arg, TextCall call) {
        rt.setResult(entry, 0, 3);
        assertEquals(3, call.call(null));
        assertArrayEquals(new byte[256], rt.input(entry, 1, arg));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("textMethods")
    void textMethodsTakeA255ByteTextAndRefuseALongerOne(String name, int entry, int arg, TextCall call) {
        rt.setResult(entry, 0, 1);
        String fits = "p".repeat(255);
        StringBuffer buffer = new StringBuffer(fits);
        assertEquals(1, call.call(buffer));
        assertEquals(fits + "\0", new String(rt.input(entry, 1, arg), StandardCharsets.ISO_8859_1));

        StringBuffer tooLong = new StringBuffer(fits + "q");
        Calls.assertRefused(rt, entry, () -> call.call(tooLong));
        assertEquals(fits + "q", tooLong.toString());
        // Two bytes of modified UTF-8 per character: 128 of them do not fit.
        StringBuffer wide = new StringBuffer("\u00e9".repeat(128));
        Calls.assertRefused(rt, entry, () -> call.call(wide));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("textMethods")
    void textMethodsNeverReadPastTheBufferTheRuntimeLeftUnterminated(String name, int entry, int arg,
                                                                      TextCall call) {
        rt.setResult(entry, 0, 1);
        byte[] full = new byte[256];
        Arrays.fill(full, (byte) 'x');
        rt.setOutput(entry, 0, arg, full);
        StringBuffer buffer = new StringBuffer();
        assertEquals(1, call.call(buffer));
        assertEquals("x".repeat(255), buffer.toString());
    }

    // -----------------------------------------------------------------
    // TzbListPort2

    static byte[] boxList(long flCtrl, int cBox, int reserved, long... serials) {
        byte[] list = new byte[88];
        Le.putU32(list, 0, flCtrl);
        Le.putU16(list, 4, cBox);
        Le.putU16(list, 6, reserved);
        for (int i = 0; i < serials.length; i++) {
            Le.putU32(list, 8 + 8 * i, serials[i]);
            Le.putU16(list, 12 + 8 * i, 0xF000 + i);
            Le.putU16(list, 14 + 8 * i, 0x8000 + i);
        }
        return list;
    }

    static TzJavaApi.TZBBOXLIST listOf(int elements) {
        TzJavaApi.TZBBOXLIST list = new TzJavaApi.TZBBOXLIST();
        list.atzbsr = new TzJavaApi.TZBSERIAL[elements];
        return list;
    }

    @Test
    void listPortMasksTheControlAndHandsAZeroed88ByteBuffer() {
        rt.setResult(LIST_PORT, 0, 1);
        TzJavaApi.TzbListPort2(TWO_TO_32 + 2, 0xFF, "COM1", listOf(0));
        assertEquals(2, rt.argument(LIST_PORT, 1, 0));
        assertEquals(0x9, rt.argument(LIST_PORT, 1, 1));
        assertEquals("COM1", rt.inputText(LIST_PORT, 1, 2));
        Calls.assertZeroedBuffer(rt, LIST_PORT, 3, 88);

        TzJavaApi.TzbListPort2(0, TWO_TO_32 | 0x6, null, listOf(0));
        assertEquals(0, rt.argument(LIST_PORT, 2, 1));
        assertNull(rt.input(LIST_PORT, 2, 2));
    }

    @Test
    void listPortFillsTheListAndCreatesTheNullElements() {
        rt.setResult(LIST_PORT, 0, 0x7FFFFFFFL);
        rt.setOutput(LIST_PORT, 0, 3, boxList(0xFFFFFFFFL, 2, 0xFFFF, 0xFFFFFFFEL, 7));
        TzJavaApi.TZBBOXLIST list = listOf(3);
        assertEquals(0x7FFFFFFF, TzJavaApi.TzbListPort2(1, 1, "COM1", list));
        assertEquals(0xFFFFFFFFL, list.flCtrl);
        assertEquals(2, list.cBox);
        assertEquals(-1, list.usReserved);
        assertEquals(0xFFFFFFFEL, list.atzbsr[0].ulSerial);
        assertEquals((short) 0xF000, list.atzbsr[0].usMask);
        assertEquals((short) 0x8000, list.atzbsr[0].usReserved);
        assertEquals(7, list.atzbsr[1].ulSerial);
        assertEquals((short) 0xF001, list.atzbsr[1].usMask);
        // Past cBox: a new object with the buffer's zeroed record.
        assertNotNull(list.atzbsr[2]);
        assertEquals(0, list.atzbsr[2].ulSerial);
        assertEquals(0, list.atzbsr[2].usMask);
    }

    @Test
    void listPortWritesIntoTheElementsTheCallerMadeAndLeavesThoseBeyondTenAlone() {
        rt.setResult(LIST_PORT, 0, 1);
        rt.setOutput(LIST_PORT, 0, 3, boxList(0, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
        TzJavaApi.TZBBOXLIST list = listOf(12);
        TzJavaApi.TZBSERIAL mine = new TzJavaApi.TZBSERIAL();
        mine.ulSerial = 99;
        list.atzbsr[0] = mine;
        TzJavaApi.TZBSERIAL beyond = new TzJavaApi.TZBSERIAL();
        beyond.ulSerial = 42;
        list.atzbsr[10] = beyond;
        assertEquals(1, TzJavaApi.TzbListPort2(1, 0, "COM1", list));
        assertSame(mine, list.atzbsr[0]);
        for (int i = 0; i < 10; i++) {
            assertEquals(i + 1, list.atzbsr[i].ulSerial);
        }
        assertEquals(42, beyond.ulSerial);
        assertSame(beyond, list.atzbsr[10]);
        assertNull(list.atzbsr[11]);
    }

    @Test
    void listPortThatFailsLeavesTheListAsItWas() {
        rt.setOutput(LIST_PORT, 0, 3, boxList(5, 1, 0, 77));
        TzJavaApi.TZBBOXLIST list = listOf(2);
        list.flCtrl = 3;
        assertEquals(0, TzJavaApi.TzbListPort2(1, 0, "COM1", list));
        assertEquals(3, list.flCtrl);
        assertEquals(0, list.cBox);
        assertNull(list.atzbsr[0]);
        assertNull(list.atzbsr[1]);
    }

    @Test
    void listPortRefusesMissingObjectsBeforeCallingTheRuntime() {
        rt.setResult(LIST_PORT, 0, 1);
        Calls.assertRefused(rt, LIST_PORT, () -> TzJavaApi.TzbListPort2(1, 0, "COM1", null));
        Calls.assertRefused(rt, LIST_PORT, () -> TzJavaApi.TzbListPort2(1, 0, "COM1", new TzJavaApi.TZBBOXLIST()));
    }

    // -----------------------------------------------------------------
    // TzbQueryPort2

    @Test
    void queryPortNameFormDeliversTheRuntimesPortText() {
        rt.setResult(QUERY_PORT, 0, 48);
        rt.setOutput(QUERY_PORT, 0, 3, Le.record(48, 0x80000010L, 0xFFFFFFFFL));
        rt.setOutputText(QUERY_PORT, 0, 3, 8, Calls.ascii("COM7"));
        TzJavaApi.TZBPORTNAME name = new TzJavaApi.TZBPORTNAME();
        assertEquals(48, TzJavaApi.TzbQueryPort2(TWO_TO_32 + 3, TWO_TO_32 | 0x10, "COM7", name));
        assertEquals(0x80000010L, name.flCtrl);
        assertEquals(-1, name.lPort);
        assertEquals("COM7", name.pszPort);
        assertEquals(3, rt.argument(QUERY_PORT, 1, 0));
        assertEquals(0x10, rt.argument(QUERY_PORT, 1, 1));
        assertEquals("COM7", rt.inputText(QUERY_PORT, 1, 2));
        Calls.assertZeroedBuffer(rt, QUERY_PORT, 3, 48);
    }

    @Test
    void queryPortNameFormWithANullTextGivesANullString() {
        rt.setResult(QUERY_PORT, 0, 1);
        TzJavaApi.TZBPORTNAME name = new TzJavaApi.TZBPORTNAME();
        name.pszPort = "old";
        assertEquals(1, TzJavaApi.TzbQueryPort2(0, 0x30, null, name));
        assertNull(name.pszPort);
    }

    @Test
    void queryPortTextFormEmptiesTheBufferWithoutAskingTheRuntime() {
        rt.setResult(QUERY_PORT, 0, 1);
        StringBuffer buffer = new StringBuffer("COM1");
        assertEquals(0, TzJavaApi.TzbQueryPort2(1, 0x20, "COM1", buffer));
        assertEquals("", buffer.toString());
        assertEquals(0, rt.callCount(QUERY_PORT));
        assertEquals(0, TzJavaApi.TzbQueryPort2(1, 0x20, "COM1", null));
    }

    @Test
    void queryPortAddressFormDeliversTheAddress() {
        rt.setResult(QUERY_PORT, 0, 16);
        rt.setOutput(QUERY_PORT, 0, 3, Le.record(16, 0xFFFFFFFFL));
        TzJavaApi.TZBPORT port = new TzJavaApi.TZBPORT();
        assertEquals(16, TzJavaApi.TzbQueryPort2(1, 0xFFFFFFCFL, "LPT1", port));
        assertEquals(0xFFFFFFFFL, port.ulAddress);
        assertEquals(0xFFFFFFCFL, rt.argument(QUERY_PORT, 1, 1));
        Calls.assertZeroedBuffer(rt, QUERY_PORT, 3, 16);
    }

    @Test
    void queryPortThatFailsLeavesTheRecordsAsTheyWere() {
        rt.setOutput(QUERY_PORT, 0, 3, Le.record(48, 1, 2));
        rt.setOutputText(QUERY_PORT, 0, 3, 8, Calls.ascii("COM7"));
        TzJavaApi.TZBPORTNAME name = new TzJavaApi.TZBPORTNAME();
        assertEquals(0, TzJavaApi.TzbQueryPort2(1, 0x10, "COM7", name));
        assertNull(name.pszPort);
        assertEquals(0, name.flCtrl);
        TzJavaApi.TZBPORT port = new TzJavaApi.TZBPORT();
        assertEquals(0, TzJavaApi.TzbQueryPort2(1, 0, "COM7", port));
        assertEquals(0, port.ulAddress);
    }

    static Stream<Arguments> queryPortWrongOutputs() {
        return Stream.of(
                Arguments.of("name form, null", 0x10L, null),
                Arguments.of("name form, TZBPORT", 0x10L, new TzJavaApi.TZBPORT()),
                Arguments.of("name form, StringBuffer", 0x30L, new StringBuffer()),
                Arguments.of("address form, null", 0L, null),
                Arguments.of("address form, TZBPORTNAME", 0L, new TzJavaApi.TZBPORTNAME()),
                Arguments.of("address form, String", 0L, "COM1"),
                Arguments.of("text form, TZBPORT", 0x20L, new TzJavaApi.TZBPORT()));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("queryPortWrongOutputs")
    void queryPortRefusesAnOutputThatDoesNotFitTheForm(String name, long control, Object out) {
        rt.setResult(QUERY_PORT, 0, 1);
        Calls.assertRefused(rt, QUERY_PORT, () -> TzJavaApi.TzbQueryPort2(1, control, "COM1", out));
    }

    // -----------------------------------------------------------------
    // TzbSetPort2

    @Test
    void setPortHandsTheFirstSizeBytesAndTheMaskedControl() {
        rt.setResult(SET_PORT, 0, 0xFFFFFFFFL);
        assertEquals(-1, TzJavaApi.TzbSetPort2(TWO_TO_32 + 4, 0xFFFFFFFFL, "COM3", new byte[] {1, 2, 3, 4}, 3));
        assertEquals(4, rt.argument(SET_PORT, 1, 0));
        assertEquals(0x9, rt.argument(SET_PORT, 1, 1));
        assertEquals("COM3", rt.inputText(SET_PORT, 1, 2));
        assertArrayEquals(new byte[] {1, 2, 3}, rt.input(SET_PORT, 1, 3));
        assertEquals(3, rt.argument(SET_PORT, 1, 4));

        assertEquals(-1, TzJavaApi.TzbSetPort2(0, 0, null, new byte[0], 0));
        assertArrayEquals(new byte[0], rt.input(SET_PORT, 2, 3));
        assertEquals(0, rt.argument(SET_PORT, 2, 4));
    }

    static Stream<Arguments> setPortBadData() {
        return Stream.of(
                Arguments.of("negative size", new byte[4], -1),
                Arguments.of("most negative size", new byte[4], Integer.MIN_VALUE),
                Arguments.of("size beyond the array", new byte[4], 5),
                Arguments.of("huge size", new byte[4], Integer.MAX_VALUE),
                Arguments.of("null array", null, 0),
                Arguments.of("null array with a size", null, 4));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("setPortBadData")
    void setPortRefusesDataThatDoesNotHoldTheSize(String name, byte[] data, int size) {
        rt.setResult(SET_PORT, 0, 1);
        LongSupplier call = () -> TzJavaApi.TzbSetPort2(1, 0, "COM1", data, size);
        Calls.assertRefused(rt, SET_PORT, call);
    }
}
