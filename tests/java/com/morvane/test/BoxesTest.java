package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNotSame;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;

import com.morvane.TzJavaApi;
import java.nio.charset.StandardCharsets;
import java.util.function.LongSupplier;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/** Box listing and entry queries against the simulated runtime. */
class BoxesTest {
    static final long TWO_TO_32 = 1L << 32;
    static final int LIST_BOX = 39;
    static final int QUERY_ENTRY = 47;

    final Probe rt = Probe.main();

    @BeforeEach
    void reset() {
        rt.reset();
        Probe.ext().reset();
    }

    static TzJavaApi.TZBSERIAL serial(long number) {
        TzJavaApi.TZBSERIAL serial = new TzJavaApi.TZBSERIAL();
        serial.ulSerial = number;
        serial.usMask = (short) 0xFFFE;
        serial.usReserved = 3;
        return serial;
    }

    static TzJavaApi.TZBEXTMEM page(int signatureLength, int dataLength) {
        TzJavaApi.TZBEXTMEM page = new TzJavaApi.TZBEXTMEM();
        page.fsCtrl = (short) 0x8001;
        page.iPage = 7;
        page.abSignature = new byte[signatureLength];
        page.abData = new byte[dataLength];
        for (int i = 0; i < signatureLength; i++) {
            page.abSignature[i] = (byte) (0x10 + i);
        }
        for (int i = 0; i < dataLength; i++) {
            page.abData[i] = (byte) (0x40 + i);
        }
        return page;
    }

    /** An entry table: header, then {@code cEntry} records whose five values are derived from the index. */
    static byte[] entryTable(long flCtrl, int usVersion, int cEntry) {
        byte[] table = new byte[208];
        Le.putU32(table, 0, flCtrl);
        Le.putU16(table, 4, usVersion);
        Le.putU16(table, 6, cEntry);
        for (int i = 0; i < Math.min(cEntry, 10); i++) {
            for (int field = 0; field < 5; field++) {
                Le.putU32(table, 8 + 20 * i + 4 * field, 0xFFFFFF00L + 16 * i + field);
            }
        }
        return table;
    }

    static void assertEntry(int index, TzJavaApi.TZBBOXENTRY entry) {
        assertNotNull(entry, "entry " + index);
        long base = 0xFFFFFF00L + 16 * index;
        assertEquals(base, entry.flCtrl);
        assertEquals(base + 1, entry.ulFirmCode);
        assertEquals(base + 2, entry.ulUserCode);
        assertEquals(base + 3, entry.ulData1);
        assertEquals(base + 4, entry.ulData2);
    }

    // -----------------------------------------------------------------
    // TzbListBox2

    @Test
    void listBoxConfigurationAddsBit10AndDeliversTheRecord() {
        rt.setResult(LIST_BOX, 0, 0xFFFFFFFFL);
        byte[] config = new byte[20];
        Le.putU32(config, 0, 0xFFFFFFFFL);
        Le.putU16(config, 4, 0x8002);
        Le.putU16(config, 6, 3);
        Le.putU32(config, 8, 0x80000000L);
        Le.putU32(config, 12, 12345);
        Le.putU16(config, 16, 0xFFFF);
        Le.putU16(config, 18, 9);
        rt.setOutput(LIST_BOX, 0, 4, config);
        TzJavaApi.TZBBOXCONFIG out = new TzJavaApi.TZBBOXCONFIG();
        assertEquals(-1L, TzJavaApi.TzbListBox2(TWO_TO_32 + 6, 0x1, 0, "COM1", serial(TWO_TO_32 + 0xABCDEF), out));

        assertEquals(0xFFFFFFFFL, out.flCtrl);
        assertEquals((short) 0x8002, out.usVersion);
        assertEquals(3, out.usReserved);
        assertEquals(0x80000000L, out.ulProgramCount);
        assertEquals(12345, out.ulConfig);
        assertEquals(-1, out.usExtMemSize);
        assertEquals(9, out.usAsicBuild);

        assertEquals(6, rt.argument(LIST_BOX, 1, 0));
        assertEquals(0x11, rt.argument(LIST_BOX, 1, 1));
        assertEquals("COM1", rt.inputText(LIST_BOX, 1, 2));
        byte[] handed = rt.input(LIST_BOX, 1, 3);
        assertEquals(0xABCDEF, Le.u32(handed, 0));
        assertEquals(0xFFFE, Le.u16(handed, 4));
        assertEquals(3, Le.u16(handed, 6));
        Calls.assertZeroedBuffer(rt, LIST_BOX, 4, 20);
    }

    /** A form of TzbListBox2 that names its port, called with control and port arguments. */
    interface PortedCall {
        long call(long control, long portRef, String port);
    }

    static Stream<Arguments> portedForms() {
        return Stream.of(
                Arguments.of("configuration", 0x10L, (PortedCall) (c, r, p) ->
                        TzJavaApi.TzbListBox2(1, c, r, p, serial(1), new TzJavaApi.TZBBOXCONFIG())),
                Arguments.of("entry table", 0L, (PortedCall) (c, r, p) ->
                        TzJavaApi.TzbListBox2(1, c, r, p, serial(1), new TzJavaApi.TZBBOXDATA())));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("portedForms")
    void listBoxWithBit8HandsTheLow16BitsOfPortRefAsThePort(String name, long added, PortedCall call) {
        rt.setResult(LIST_BOX, 0, 1);
        assertEquals(1, call.call(0x8, 0x7_0001_0005L, "not read"));
        assertEquals(0x8 | added, rt.argument(LIST_BOX, 1, 1));
        assertEquals(5, rt.argument(LIST_BOX, 1, 2));
        assertEquals(1, call.call(0x8, -1, null));
        assertEquals(0xFFFF, rt.argument(LIST_BOX, 2, 2));
        // Without the bit the String is the port and portRef is not used.
        assertEquals(1, call.call(0, 5, "COM2"));
        assertEquals("COM2", rt.inputText(LIST_BOX, 3, 2));
        assertEquals(1, call.call(0, 5, null));
        assertEquals(0, rt.argument(LIST_BOX, 4, 2));
    }

    @Test
    void listBoxEntryTableKeepsTheControlAndMakesNoSizeCheck() {
        rt.setResult(LIST_BOX, 0, 300);
        rt.setOutput(LIST_BOX, 0, 4, entryTable(0x80000001L, 0xFFFF, 1));
        TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
        assertEquals(300, TzJavaApi.TzbListBox2(1, 0x1, 0, "COM1", serial(2), data));
        assertEquals(0x1, rt.argument(LIST_BOX, 1, 1));
        Calls.assertZeroedBuffer(rt, LIST_BOX, 4, 208);
        assertEquals(0x80000001L, data.flCtrl);
        assertEquals(-1, data.usVersion);
        assertEquals(1, data.cEntry);
        assertEntry(0, data.atzbbxe[0]);
    }

    @Test
    void listBoxExtendedMemoryHandsThePageAndWritesBackSignatureAndData() {
        rt.setResult(LIST_BOX, 0, 44);
        byte[] result = new byte[44];
        Le.putU16(result, 0, 0xFFFF);
        Le.putU16(result, 2, 0x8003);
        for (int i = 4; i < 44; i++) {
            result[i] = (byte) (0xA0 + i);
        }
        rt.setOutput(LIST_BOX, 0, 4, result);
        TzJavaApi.TZBEXTMEM page = page(10, 34);
        assertEquals(44, TzJavaApi.TzbListBox2(TWO_TO_32 + 1, 0x3, "COM1", serial(9), page));

        assertEquals(0x23, rt.argument(LIST_BOX, 1, 1));
        assertEquals("COM1", rt.inputText(LIST_BOX, 1, 2));
        assertEquals(44, rt.argument(LIST_BOX, 1, 5));
        byte[] handed = rt.input(LIST_BOX, 1, 4);
        assertEquals(0x8001, Le.u16(handed, 0));
        assertEquals(7, Le.u16(handed, 2));
        for (int i = 0; i < 8; i++) {
            assertEquals(0x10 + i, handed[4 + i]);
        }
        for (int i = 0; i < 32; i++) {
            assertEquals(0x40 + i, handed[12 + i]);
        }

        assertEquals(-1, page.fsCtrl);
        assertEquals((short) 0x8003, page.iPage);
        for (int i = 0; i < 8; i++) {
            assertEquals((byte) (0xA4 + i), page.abSignature[i]);
        }
        for (int i = 0; i < 32; i++) {
            assertEquals((byte) (0xAC + i), page.abData[i]);
        }
        // Elements past the record stay as they were.
        assertEquals(0x18, page.abSignature[8]);
        assertEquals(0x40 + 33, page.abData[33]);
    }

    static Stream<Arguments> extMemPortNames() {
        return Stream.of(
                Arguments.of("70 characters", "a".repeat(63) + "bcdefgh", "a".repeat(63)),
                Arguments.of("63 characters", "p".repeat(63), "p".repeat(63)),
                Arguments.of("empty", "", ""),
                Arguments.of("null", null, null));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("extMemPortNames")
    void listBoxExtendedMemoryCutsThePortNameTo63Bytes(String name, String port, String handed) {
        rt.setResult(LIST_BOX, 0, 1);
        TzJavaApi.TzbListBox2(1, 0, port, serial(1), page(8, 32));
        assertEquals(handed, rt.inputText(LIST_BOX, 1, 2));
    }

    // -----------------------------------------------------------------
    // Entry tables (TzbListBox2 and TzbQueryEntry2)

    /** An entry-table form: its entry and the call with a TZBBOXDATA. */
    interface TableCall {
        long call(TzJavaApi.TZBBOXDATA data);
    }

    static Stream<Arguments> tableForms() {
        return Stream.of(
                Arguments.of("TzbListBox2", LIST_BOX, 4,
                        (TableCall) d -> TzJavaApi.TzbListBox2(1, 0, 0, "COM1", serial(1), d)),
                Arguments.of("TzbQueryEntry2", QUERY_ENTRY, 2, (TableCall) d -> TzJavaApi.TzbQueryEntry2(1, 0, d)));
    }

    /** Each entry-table form with each array length (-1: a null array). */
    static Stream<Arguments> tableFormsWith(int... lengths) {
        return tableForms().flatMap(form -> java.util.Arrays.stream(lengths).mapToObj(length -> {
            Object[] a = form.get();
            return Arguments.of(a[0], a[1], a[2], a[3], length);
        }));
    }

    static Stream<Arguments> tableFormsAndArrays() {
        return tableFormsWith(-1, 0, 3, 9);
    }

    static Stream<Arguments> tableFormsAndLongArrays() {
        return tableFormsWith(10, 12);
    }

    @ParameterizedTest(name = "{0}, array of {4}")
    @MethodSource("tableFormsAndArrays")
    void entryTableReplacesANullOrShortArrayByTenElements(String name, int entry, int arg, TableCall call,
                                                           int length) {
        rt.setResult(entry, 0, 208);
        rt.setOutput(entry, 0, arg, entryTable(5, 6, 2));
        TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
        TzJavaApi.TZBBOXENTRY[] old = length < 0 ? null : new TzJavaApi.TZBBOXENTRY[length];
        data.atzbbxe = old;
        assertEquals(208, call.call(data));
        assertNotSame(old, data.atzbbxe);
        assertEquals(10, data.atzbbxe.length);
        assertEntry(0, data.atzbbxe[0]);
        assertEntry(1, data.atzbbxe[1]);
        for (int i = 2; i < 10; i++) {
            assertNull(data.atzbbxe[i]);
        }
    }

    @ParameterizedTest(name = "{0}, array of {4}")
    @MethodSource("tableFormsAndLongArrays")
    void entryTableFillsTheNullElementsOfATenElementArrayAndKeepsTheRest(String name, int entry, int arg,
                                                                          TableCall call, int length) {
        rt.setResult(entry, 0, 1);
        rt.setOutput(entry, 0, arg, entryTable(5, 6, 2));
        TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
        TzJavaApi.TZBBOXENTRY[] mine = new TzJavaApi.TZBBOXENTRY[length];
        TzJavaApi.TZBBOXENTRY first = new TzJavaApi.TZBBOXENTRY();
        TzJavaApi.TZBBOXENTRY third = new TzJavaApi.TZBBOXENTRY();
        third.ulData2 = 77;
        mine[0] = first;
        mine[2] = third;
        data.atzbbxe = mine;
        assertEquals(1, call.call(data));
        assertSame(mine, data.atzbbxe);
        assertSame(first, mine[0]);
        assertEntry(0, first);
        assertEntry(1, mine[1]);
        assertEquals(77, third.ulData2);
        for (int i = 3; i < length; i++) {
            assertNull(mine[i]);
        }
        assertEquals(5, data.flCtrl);
        assertEquals(6, data.usVersion);
        assertEquals(2, data.cEntry);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("tableForms")
    void entryTableDeliversTenEntriesAndRefusesMoreThanTheBufferHolds(String name, int entry, int arg,
                                                                       TableCall call) {
        rt.setResult(entry, 0, 208);
        rt.setOutput(entry, 1, arg, entryTable(5, 6, 10));
        rt.setOutput(entry, 2, arg, entryTable(5, 6, 11));
        TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
        assertEquals(208, call.call(data));
        for (int i = 0; i < 10; i++) {
            assertEntry(i, data.atzbbxe[i]);
        }

        TzJavaApi.TZBBOXDATA untouched = new TzJavaApi.TZBBOXDATA();
        assertEquals(0, call.call(untouched));
        assertEquals(4, TzJavaApi.TzbGetLastError());
        assertEquals(0, untouched.flCtrl);
        assertEquals(0, untouched.cEntry);
        assertNull(untouched.atzbbxe);
    }

    // -----------------------------------------------------------------
    // TzbQueryEntry2

    @Test
    void queryEntryTableAddsBit20AndRefusesAResultBeyondItsBufferWithError12() {
        rt.setResult(QUERY_ENTRY, 1, 208);
        rt.setResult(QUERY_ENTRY, 2, 300);
        rt.setResult(QUERY_ENTRY, 3, 0xFFFFFFFFL);
        rt.setOutput(QUERY_ENTRY, 0, 2, entryTable(5, 6, 1));
        assertEquals(208, TzJavaApi.TzbQueryEntry2(TWO_TO_32 + 8, 0x1, new TzJavaApi.TZBBOXDATA()));
        assertEquals(8, rt.argument(QUERY_ENTRY, 1, 0));
        assertEquals(0x21, rt.argument(QUERY_ENTRY, 1, 1));
        Calls.assertZeroedBuffer(rt, QUERY_ENTRY, 2, 208);

        for (int call = 2; call <= 3; call++) {
            TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
            assertEquals(0, TzJavaApi.TzbQueryEntry2(1, 0, data));
            assertEquals(12, TzJavaApi.TzbGetLastError());
            assertEquals(0, data.flCtrl);
            assertNull(data.atzbbxe);
        }
    }

    @Test
    void queryOneEntryAddsBit10AndDeliversTheRecordZeroExtended() {
        rt.setResult(QUERY_ENTRY, 0, 0xFFFFFFFFL);
        rt.setOutput(QUERY_ENTRY, 0, 2,
                Le.record(20, 0xFFFFFF00L, 0xFFFFFF01L, 0xFFFFFF02L, 0xFFFFFF03L, 0xFFFFFF04L));
        TzJavaApi.TZBBOXENTRY entry = new TzJavaApi.TZBBOXENTRY();
        assertEquals(-1L, TzJavaApi.TzbQueryEntry2(3, 0x2, entry));
        assertEquals(0x12, rt.argument(QUERY_ENTRY, 1, 1));
        Calls.assertZeroedBuffer(rt, QUERY_ENTRY, 2, 20);
        assertEntry(0, entry);
    }

    @Test
    void queryOpenedEntryKeepsTheControlAndReplacesThePortText() {
        rt.setResult(QUERY_ENTRY, 0, 80);
        byte[] record = new byte[80];
        Le.putU32(record, 0, 0xFFFFFFFFL);
        Le.putU32(record, 4, 0x80000000L);
        Le.putU32(record, 8, 0xFFFFFFFFL);
        Le.putU32(record, 24, 0xFFFFFFFEL);
        Le.putU16(record, 28, 0xFFFF);
        Le.putU16(record, 30, 2);
        Le.putU16(record, 32, 0x8000);
        Le.putU16(record, 34, 5);
        Le.putU32(record, 36, 0xDEADBEEFL);
        Le.putU32(record, 40, 1);
        rt.setOutput(QUERY_ENTRY, 0, 2, record);
        rt.setOutputText(QUERY_ENTRY, 0, 2, 16, "COM9".getBytes(StandardCharsets.ISO_8859_1));
        TzJavaApi.TZBOPENENTRY entry = new TzJavaApi.TZBOPENENTRY();
        entry.pszPort = new StringBuffer("old");
        entry.tzbsr = new TzJavaApi.TZBSERIAL();
        assertEquals(80, TzJavaApi.TzbQueryEntry2(1, 0x80000003L, entry));

        assertEquals(0x80000003L, rt.argument(QUERY_ENTRY, 1, 1));
        Calls.assertZeroedBuffer(rt, QUERY_ENTRY, 2, 80);
        assertEquals(0xFFFFFFFFL, entry.flCtrl);
        assertEquals(0x80000000L, entry.htzbsys);
        assertEquals(-1, entry.lPort);
        assertEquals("COM9", entry.pszPort.toString());
        assertEquals(0xFFFFFFFEL, entry.tzbsr.ulSerial);
        assertEquals(-1, entry.tzbsr.usMask);
        assertEquals(2, entry.tzbsr.usReserved);
        assertEquals((short) 0x8000, entry.usVersion);
        assertEquals(5, entry.usEntry);
        assertEquals(0xDEADBEEFL, entry.ulFirmCode);
        assertEquals(1, entry.ulUserCode);
    }

    // -----------------------------------------------------------------
    // Failures and refusals

    static Stream<Arguments> failingCalls() {
        TzJavaApi.TZBBOXCONFIG config = new TzJavaApi.TZBBOXCONFIG();
        TzJavaApi.TZBBOXDATA listed = new TzJavaApi.TZBBOXDATA();
        TzJavaApi.TZBEXTMEM page = page(8, 32);
        TzJavaApi.TZBBOXDATA queried = new TzJavaApi.TZBBOXDATA();
        TzJavaApi.TZBBOXENTRY entry = new TzJavaApi.TZBBOXENTRY();
        TzJavaApi.TZBOPENENTRY opened = new TzJavaApi.TZBOPENENTRY();
        opened.pszPort = new StringBuffer("COM1");
        return Stream.of(
                Arguments.of("configuration", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, 0, "COM1", serial(1), config), (Runnable) () -> {
                            assertEquals(0, config.flCtrl);
                            assertEquals(0, config.usAsicBuild);
                        }),
                Arguments.of("listed entry table", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, 0, "COM1", serial(1), listed), (Runnable) () -> {
                            assertEquals(0, listed.cEntry);
                            assertNull(listed.atzbbxe);
                        }),
                Arguments.of("extended memory", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, "COM1", serial(1), page), (Runnable) () -> {
                            assertEquals((short) 0x8001, page.fsCtrl);
                            assertEquals(0x10, page.abSignature[0]);
                            assertEquals(0x40, page.abData[0]);
                        }),
                Arguments.of("queried entry table", QUERY_ENTRY, (LongSupplier) () ->
                        TzJavaApi.TzbQueryEntry2(1, 0, queried), (Runnable) () -> assertNull(queried.atzbbxe)),
                Arguments.of("one entry", QUERY_ENTRY, (LongSupplier) () ->
                        TzJavaApi.TzbQueryEntry2(1, 0, entry), (Runnable) () -> assertEquals(0, entry.flCtrl)),
                Arguments.of("opened entry", QUERY_ENTRY, (LongSupplier) () ->
                        TzJavaApi.TzbQueryEntry2(1, 0, opened), (Runnable) () -> {
                            assertEquals("COM1", opened.pszPort.toString());
                            assertEquals(0, opened.flCtrl);
                        }));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("failingCalls")
    void aFailedRuntimeCallLeavesTheJavaObjectsUntouched(String name, int entry, LongSupplier call,
                                                          Runnable untouched) {
        byte[] garbage = new byte[208];
        java.util.Arrays.fill(garbage, (byte) 1);
        rt.setOutput(entry, 0, entry == LIST_BOX ? 4 : 2, garbage);
        assertEquals(0, call.getAsLong());
        assertEquals(1, rt.callCount(entry));
        untouched.run();
    }

    static Stream<Arguments> refusedCalls() {
        TzJavaApi.TZBEXTMEM noSignature = page(8, 32);
        noSignature.abSignature = null;
        TzJavaApi.TZBEXTMEM noData = page(8, 32);
        noData.abData = null;
        return Stream.of(
                Arguments.of("configuration, null serial", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, 0, "COM1", null, new TzJavaApi.TZBBOXCONFIG())),
                Arguments.of("configuration, null record", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, 0, "COM1", serial(1), (TzJavaApi.TZBBOXCONFIG) null)),
                Arguments.of("entry table, null serial", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, 0, "COM1", null, new TzJavaApi.TZBBOXDATA())),
                Arguments.of("entry table, null record", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, 0, "COM1", serial(1), (TzJavaApi.TZBBOXDATA) null)),
                Arguments.of("extended memory, null serial", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, "COM1", null, page(8, 32))),
                Arguments.of("extended memory, null page", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, "COM1", serial(1), null)),
                Arguments.of("extended memory, short signature", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, "COM1", serial(1), page(7, 32))),
                Arguments.of("extended memory, short data", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, "COM1", serial(1), page(8, 31))),
                Arguments.of("extended memory, null signature", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, "COM1", serial(1), noSignature)),
                Arguments.of("extended memory, null data", LIST_BOX, (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, "COM1", serial(1), noData)),
                Arguments.of("query entry table, null", QUERY_ENTRY, (LongSupplier) () ->
                        TzJavaApi.TzbQueryEntry2(1, 0, (TzJavaApi.TZBBOXDATA) null)),
                Arguments.of("query one entry, null", QUERY_ENTRY, (LongSupplier) () ->
                        TzJavaApi.TzbQueryEntry2(1, 0, (TzJavaApi.TZBBOXENTRY) null)),
                Arguments.of("query opened entry, null", QUERY_ENTRY, (LongSupplier) () ->
                        TzJavaApi.TzbQueryEntry2(1, 0, (TzJavaApi.TZBOPENENTRY) null)));
    }

    /**
     * Bits 0x10 and 0x20 ask the runtime for the one-entry and entry-table
     * records, which hold no port pointer: the opened-entry form refuses
     * them rather than read a pointer out of another record.
     */
    @ParameterizedTest(name = "control {0}")
    @ValueSource(longs = {0x10, 0x20, 0x31, 0x100000030L})
    void openedEntryRefusesTheBitsOfTheOtherForms(long control) {
        rt.setResult(QUERY_ENTRY, 0, 80);
        TzJavaApi.TZBOPENENTRY entry = new TzJavaApi.TZBOPENENTRY();
        entry.pszPort = new StringBuffer("old");
        entry.tzbsr = new TzJavaApi.TZBSERIAL();
        Calls.assertRefused(rt, QUERY_ENTRY, () -> TzJavaApi.TzbQueryEntry2(1, control, entry));
        assertEquals("old", entry.pszPort.toString());
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusedCalls")
    void missingObjectsAndShortArraysAreRefusedBeforeTheRuntimeIsCalled(String name, int entry,
                                                                         LongSupplier call) {
        rt.setResult(entry, 0, 1);
        Calls.assertRefused(rt, entry, call);
    }

    @Test
    void openedEntryWithoutPortBufferOrSerialObjectWritesTheRest() {
        rt.setResult(QUERY_ENTRY, 0, 1);
        rt.setOutput(QUERY_ENTRY, 0, 2, Le.record(80, 9));
        rt.setOutputText(QUERY_ENTRY, 0, 2, 16, "COM9".getBytes(StandardCharsets.ISO_8859_1));
        TzJavaApi.TZBOPENENTRY entry = new TzJavaApi.TZBOPENENTRY();
        assertEquals(1, TzJavaApi.TzbQueryEntry2(1, 0, entry));
        assertEquals(9, entry.flCtrl);
        assertNull(entry.pszPort);
        assertNull(entry.tzbsr);
    }
}
