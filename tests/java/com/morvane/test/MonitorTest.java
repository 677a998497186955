package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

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

/** Network monitoring against the simulated runtime. */
class MonitorTest {
    static final long TWO_TO_32 = 1L << 32;
    static final int SERVER = 304;
    static final int CLUSTER = 305;
    static final int USER = 306;

    final Probe rt = Probe.main();

    @BeforeEach
    void reset() {
        rt.reset();
        Probe.ext().reset();
    }

    static void putText(byte[] buffer, int offset, String text) {
        byte[] bytes = text.getBytes(StandardCharsets.ISO_8859_1);
        System.arraycopy(bytes, 0, buffer, offset, bytes.length);
    }

    // -----------------------------------------------------------------
    // TzmQueryNetServer with TZMSERVER

    static TzJavaApi.TZMSERVER server() {
        TzJavaApi.TZMSERVER server = new TzJavaApi.TZMSERVER();
        server.pszName = new StringBuffer("name: ");
        server.pszDescription = new StringBuffer();
        server.tzbia = new TzJavaApi.TZBIPADDR();
        server.tzbia.aus = new short[10];
        server.tzbia.aus[8] = 99;
        return server;
    }

    static byte[] serverResult(long nameOffset, long descriptionOffset) {
        byte[] result = new byte[548];
        Le.putU32(result, 0, 0xFFFFFFFFL);
        Le.putU32(result, 4, nameOffset);
        Le.putU32(result, 8, descriptionOffset);
        for (int i = 0; i < 8; i++) {
            Le.putU16(result, 12 + 2 * i, 0xFFF0 + i);
        }
        Le.putU32(result, 28, 0x80000000L);
        Le.putU16(result, 32, 0xFFFF);
        Le.putU16(result, 34, 3);
        putText(result, 36, "KEYSRV");
        putText(result, 43, "Main office");
        return result;
    }

    @Test
    void serverAddsBit80000AndDeliversAddressFieldsAndTexts() {
        rt.setResult(SERVER, 0, 548);
        rt.setOutput(SERVER, 0, 2, serverResult(36, 43));
        TzJavaApi.TZMSERVER server = server();
        assertEquals(548, TzJavaApi.TzmQueryNetServer(TWO_TO_32 + 2, 0x1, server));

        assertEquals(2, rt.argument(SERVER, 1, 0));
        assertEquals(0x80001, rt.argument(SERVER, 1, 1));
        Calls.assertZeroedBuffer(rt, SERVER, 2, 548);

        assertEquals(0xFFFFFFFFL, server.ulCtrl);
        assertEquals(0x80000000L, server.idUpdate);
        assertEquals(-1, server.cAvailCluster);
        assertEquals(3, server.cUsedCluster);
        for (int i = 0; i < 8; i++) {
            assertEquals((short) (0xFFF0 + i), server.tzbia.aus[i]);
        }
        assertEquals(99, server.tzbia.aus[8]);
        assertEquals("name: KEYSRV", server.pszName.toString());
        assertEquals("Main office", server.pszDescription.toString());
    }

    @ParameterizedTest(name = "control {0}")
    @ValueSource(longs = {0x10, 0xFFFFFFFFL})
    void serverWithBit10IsTheWrongFormAndLeavesError4(long control) {
        rt.setResult(SERVER, 0, 548);
        Calls.assertRefused(rt, SERVER, () -> TzJavaApi.TzmQueryNetServer(1, control, server()));
    }

    @ParameterizedTest(name = "result {0}")
    @ValueSource(longs = {549, 600, 0xFFFFFFFFL, 0x80000000L})
    void serverResultAboveTheBufferGivesError5AndWritesNothing(long result) {
        rt.setResult(SERVER, 0, result);
        rt.setOutput(SERVER, 0, 2, serverResult(36, 43));
        TzJavaApi.TZMSERVER server = server();
        assertEquals(0, TzJavaApi.TzmQueryNetServer(1, 0, server));
        assertEquals(5, TzJavaApi.TzbGetLastError());
        assertEquals(0, server.ulCtrl);
        assertEquals(0, server.tzbia.aus[0]);
        assertEquals("name: ", server.pszName.toString());
    }

    static Stream<Arguments> textsOutsideTheBuffer() {
        byte[] unterminated = serverResult(540, 43);
        putText(unterminated, 540, "ABCDEFGH");
        return Stream.of(
                Arguments.of("name offset at the end", serverResult(548, 43)),
                Arguments.of("description offset far out", serverResult(36, 0xFFFFFFFFL)),
                Arguments.of("name running to the end", unterminated));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("textsOutsideTheBuffer")
    void serverTextsAreReadOnlyFromInsideTheBuffer(String name, byte[] result) {
        rt.setResult(SERVER, 0, 548);
        rt.setOutput(SERVER, 0, 2, result);
        TzJavaApi.TZMSERVER server = server();
        assertEquals(0, TzJavaApi.TzmQueryNetServer(1, 0, server));
        assertEquals(4, TzJavaApi.TzbGetLastError());
        assertEquals(0, server.ulCtrl);
        assertEquals("name: ", server.pszName.toString());
    }

    @Test
    void serverWithoutTextBuffersSetsTheOtherFields() {
        rt.setResult(SERVER, 0, 100);
        rt.setOutput(SERVER, 0, 2, serverResult(36, 43));
        TzJavaApi.TZMSERVER server = server();
        server.pszName = null;
        server.pszDescription = null;
        assertEquals(100, TzJavaApi.TzmQueryNetServer(1, 0, server));
        assertEquals(3, server.cUsedCluster);
    }

    // -----------------------------------------------------------------
    // TzmQueryNetServer with TZMCLUSTERMAP

    @Test
    void clusterMapKeepsTheControlAndCopiesExactlyFourBytesWithoutASizeCheck() {
        rt.setResult(SERVER, 0, 600);
        byte[] result = Le.record(212, 0xFFFFFFFFL, 7);
        for (int i = 8; i < 16; i++) {
            result[i] = (byte) (0xF0 + i);
        }
        rt.setOutput(SERVER, 0, 2, result);
        TzJavaApi.TZMCLUSTERMAP map = new TzJavaApi.TZMCLUSTERMAP();
        map.abMap = new byte[] {1, 1, 1, 1, 1, 1};
        assertEquals(600, TzJavaApi.TzmQueryNetServer(TWO_TO_32 + 1, 0x10, map));
        assertEquals(0x10, rt.argument(SERVER, 1, 1));
        Calls.assertZeroedBuffer(rt, SERVER, 2, 212);
        assertEquals(0xFFFFFFFFL, map.ulCtrl);
        assertEquals(7, map.idUpdate);
        assertArrayEquals(new byte[] {(byte) 0xF8, (byte) 0xF9, (byte) 0xFA, (byte) 0xFB, 1, 1}, map.abMap);
    }

    @Test
    void clusterMapWithoutBit10IsTheWrongForm() {
        rt.setResult(SERVER, 0, 1);
        TzJavaApi.TZMCLUSTERMAP map = new TzJavaApi.TZMCLUSTERMAP();
        map.abMap = new byte[4];
        Calls.assertRefused(rt, SERVER, () -> TzJavaApi.TzmQueryNetServer(1, 0xFFFFFFEFL, map));
    }

    // -----------------------------------------------------------------
    // TzmQueryNetCluster with TZMCLUSTERLIST

    /** A cluster list result with {@code count} records, each named by the empty text in the last byte. */
    static byte[] clusterList(int count, int subsequent) {
        byte[] result = new byte[236];
        Le.putU32(result, 0, 0x80000000L);
        Le.putU32(result, 4, 0xFFFFFFFFL);
        Le.putU16(result, 8, count);
        Le.putU16(result, 10, subsequent);
        for (int i = 0; i < Math.min(count, 9); i++) {
            int start = 12 + 24 * i;
            Le.putU32(result, start, 0xFFFFFF00L + i);
            Le.putU32(result, start + 4, 235 - start);
            Le.putU32(result, start + 8, 0x1000 + i);
            Le.putU32(result, start + 12, 0xFFFF0000L + i);
            Le.putU16(result, start + 16, 0xFF00 + i);
            Le.putU16(result, start + 18, 10 + i);
            Le.putU16(result, start + 20, 20 + i);
            Le.putU16(result, start + 22, 30 + i);
        }
        return result;
    }

    static TzJavaApi.TZMCLUSTERLIST clusters(int elements) {
        TzJavaApi.TZMCLUSTERLIST list = new TzJavaApi.TZMCLUSTERLIST();
        list.atzmclu = new TzJavaApi.TZMCLUSTER[elements];
        for (int i = 0; i < elements; i++) {
            list.atzmclu[i] = new TzJavaApi.TZMCLUSTER();
            list.atzmclu[i].szName = new StringBuffer("#");
        }
        return list;
    }

    @Test
    void clusterListFillsTheRecordsAtOffsets12_36And60AndLeavesError9() {
        byte[] result = clusterList(3, 5);
        // Names reached through the offsets of the records at 12, 36 and 60.
        putText(result, 200, "C0");
        putText(result, 204, "C1");
        putText(result, 208, "C2");
        Le.putU32(result, 12 + 4, 200 - 12);
        Le.putU32(result, 36 + 4, 204 - 36);
        Le.putU32(result, 60 + 4, 208 - 60);
        rt.setResult(CLUSTER, 0, 236);
        rt.setOutput(CLUSTER, 0, 3, result);
        TzJavaApi.TZMCLUSTERLIST list = clusters(4);
        assertEquals(236, TzJavaApi.TzmQueryNetCluster(TWO_TO_32 + 1, 0x2, -1, list));
        assertEquals(9, TzJavaApi.TzbGetLastError());

        assertEquals(1, rt.argument(CLUSTER, 1, 0));
        assertEquals(0x80002, rt.argument(CLUSTER, 1, 1));
        assertEquals(0xFFFFFFFFL, rt.argument(CLUSTER, 1, 2));
        Calls.assertZeroedBuffer(rt, CLUSTER, 3, 236);

        assertEquals(0x80000000L, list.ulCtrl);
        assertEquals(0xFFFFFFFFL, list.idUpdate);
        assertEquals(3, list.cEntry);
        assertEquals(5, list.cSubsequent);
        for (int i = 0; i < 3; i++) {
            TzJavaApi.TZMCLUSTER cluster = list.atzmclu[i];
            assertEquals(0xFFFFFF00L + i, cluster.ulCtrl);
            assertEquals("#C" + i, cluster.szName.toString());
            assertEquals(0x1000 + i, cluster.ulFirmCode);
            assertEquals(0xFFFF0000L + i, cluster.ulUserCode);
            assertEquals(0xFF00L + i, cluster.idCluster);
            assertEquals(10 + i, cluster.cMaxUser);
            assertEquals(20 + i, cluster.cFreeUser);
            assertEquals(30 + i, cluster.cFreeUserTzNet);
        }
        assertEquals(0, list.atzmclu[3].ulCtrl);
        assertEquals("#", list.atzmclu[3].szName.toString());
    }

    @Test
    void clusterListDeliversNineRecordsWhoseNamesMayBeEmpty() {
        rt.setResult(CLUSTER, 0, 236);
        rt.setOutput(CLUSTER, 0, 3, clusterList(9, 0));
        TzJavaApi.TZMCLUSTERLIST list = clusters(9);
        list.atzmclu[8].szName = null;
        assertEquals(236, TzJavaApi.TzmQueryNetCluster(1, 0, 0, list));
        assertEquals(0xFFFFFF08L, list.atzmclu[8].ulCtrl);
        assertEquals("#", list.atzmclu[0].szName.toString());
    }

    @Test
    void clusterListWithBit10IsTheWrongForm() {
        rt.setResult(CLUSTER, 0, 236);
        Calls.assertRefused(rt, CLUSTER, () -> TzJavaApi.TzmQueryNetCluster(1, 0x10, 0, clusters(3)));
    }

    @ParameterizedTest(name = "result {0}")
    @ValueSource(longs = {237, 0xFFFFFFFFL})
    void clusterListResultAboveTheBufferGivesError5(long result) {
        rt.setResult(CLUSTER, 0, result);
        rt.setOutput(CLUSTER, 0, 3, clusterList(1, 0));
        TzJavaApi.TZMCLUSTERLIST list = clusters(1);
        assertEquals(0, TzJavaApi.TzmQueryNetCluster(1, 0, 0, list));
        assertEquals(5, TzJavaApi.TzbGetLastError());
        assertEquals(0, list.cEntry);
    }

    static Stream<Arguments> clusterListsThatDoNotFit() {
        TzJavaApi.TZMCLUSTERLIST withNull = clusters(3);
        withNull.atzmclu[1] = null;
        byte[] nameOutside = clusterList(2, 0);
        Le.putU32(nameOutside, 36 + 4, 236 - 36);
        byte[] nameUnterminated = clusterList(1, 0);
        Le.putU32(nameUnterminated, 12 + 4, 234 - 12);
        putText(nameUnterminated, 234, "XY");
        return Stream.of(
                Arguments.of("ten records", clusterList(10, 0), clusters(10)),
                Arguments.of("array shorter than the count", clusterList(3, 0), clusters(2)),
                Arguments.of("null element", clusterList(3, 0), withNull),
                Arguments.of("name offset outside", nameOutside, clusters(2)),
                Arguments.of("name running to the end", nameUnterminated, clusters(1)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("clusterListsThatDoNotFit")
    void clusterListThatDoesNotFitIsRefusedWithNothingWritten(String name, byte[] result,
                                                              TzJavaApi.TZMCLUSTERLIST list) {
        rt.setResult(CLUSTER, 0, 236);
        rt.setOutput(CLUSTER, 0, 3, result);
        assertEquals(0, TzJavaApi.TzmQueryNetCluster(1, 0, 0, list));
        assertEquals(4, TzJavaApi.TzbGetLastError());
        assertEquals(0, list.ulCtrl);
        assertEquals(0, list.cEntry);
        for (TzJavaApi.TZMCLUSTER cluster : list.atzmclu) {
            if (cluster != null) {
                assertEquals(0, cluster.ulCtrl);
                assertEquals("#", cluster.szName.toString());
            }
        }
    }

    // -----------------------------------------------------------------
    // TzmQueryNetCluster with TZMUSERMAPLIST

    @Test
    void userMapNeedsBit10AndChecksTheSize() {
        rt.setResult(CLUSTER, 1, 220);
        rt.setResult(CLUSTER, 2, 221);
        TzJavaApi.TZMUSERMAPLIST map = new TzJavaApi.TZMUSERMAPLIST();
        assertEquals(220, TzJavaApi.TzmQueryNetCluster(TWO_TO_32 + 4, 0x10, 6, map));
        assertEquals(4, rt.argument(CLUSTER, 1, 0));
        assertEquals(0x10, rt.argument(CLUSTER, 1, 1));
        assertEquals(6, rt.argument(CLUSTER, 1, 2));
        Calls.assertZeroedBuffer(rt, CLUSTER, 3, 220);

        assertEquals(0, TzJavaApi.TzmQueryNetCluster(1, 0x10, 0, map));
        assertEquals(5, TzJavaApi.TzbGetLastError());

        Calls.assertRefused(rt, CLUSTER, () -> TzJavaApi.TzmQueryNetCluster(1, 0, 0, map));
    }

    // -----------------------------------------------------------------
    // TzmQueryNetUser

    @ParameterizedTest(name = "result {0}")
    @ValueSource(longs = {1, 284, 0xFFFFFFFFL})
    void userListDeliversItsHeaderButReturns0AndError9(long result) {
        rt.setResult(USER, 0, result);
        rt.setOutput(USER, 0, 4, Le.record(284, 0xFFFFFFFFL, 0x80000001L));
        TzJavaApi.TZMUSERLIST list = new TzJavaApi.TZMUSERLIST();
        assertEquals(0, TzJavaApi.TzmQueryNetUser(TWO_TO_32 + 1, TWO_TO_32 + 2, 3, -4, list));
        assertEquals(9, TzJavaApi.TzbGetLastError());
        assertEquals(0xFFFFFFFFL, list.ulCtrl);
        assertEquals(0x80000001L, list.idUpdate);
        assertEquals(1, rt.argument(USER, 1, 0));
        assertEquals(2, rt.argument(USER, 1, 1));
        assertEquals(3, rt.argument(USER, 1, 2));
        assertEquals(0xFFFFFFFCL, rt.argument(USER, 1, 3));
        Calls.assertZeroedBuffer(rt, USER, 4, 284);
    }

    @Test
    void userListAboveTheBufferGivesError5() {
        rt.setResult(USER, 0, 285);
        rt.setOutput(USER, 0, 4, Le.record(284, 5, 6));
        TzJavaApi.TZMUSERLIST list = new TzJavaApi.TZMUSERLIST();
        assertEquals(0, TzJavaApi.TzmQueryNetUser(1, 0, 0, 0, list));
        assertEquals(5, TzJavaApi.TzbGetLastError());
        assertEquals(0, list.ulCtrl);
    }

    // -----------------------------------------------------------------
    // Failures and refusals

    static Stream<Arguments> failingCalls() {
        TzJavaApi.TZMSERVER server = server();
        TzJavaApi.TZMCLUSTERMAP map = new TzJavaApi.TZMCLUSTERMAP();
        map.abMap = new byte[4];
        TzJavaApi.TZMCLUSTERLIST list = clusters(2);
        TzJavaApi.TZMUSERLIST users = new TzJavaApi.TZMUSERLIST();
        return Stream.of(
                Arguments.of("server", SERVER, 2, (LongSupplier) () -> TzJavaApi.TzmQueryNetServer(1, 0, server),
                        (Runnable) () -> {
                            assertEquals(0, server.ulCtrl);
                            assertEquals("name: ", server.pszName.toString());
                        }),
                Arguments.of("cluster map", SERVER, 2, (LongSupplier) () -> TzJavaApi.TzmQueryNetServer(1, 0x10, map),
                        (Runnable) () -> assertArrayEquals(new byte[4], map.abMap)),
                Arguments.of("cluster list", CLUSTER, 3, (LongSupplier) () ->
                        TzJavaApi.TzmQueryNetCluster(1, 0, 0, list), (Runnable) () -> {
                            assertEquals(0, list.cEntry);
                            assertEquals(0, list.atzmclu[0].ulCtrl);
                        }),
                Arguments.of("user list", USER, 4, (LongSupplier) () -> TzJavaApi.TzmQueryNetUser(1, 0, 0, 0, users),
                        (Runnable) () -> assertEquals(0, users.ulCtrl)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("failingCalls")
    void aFailedRuntimeCallLeavesTheJavaObjectsUntouched(String name, int entry, int arg, LongSupplier call,
                                                          Runnable untouched) {
        byte[] result = clusterList(2, 0);
        Le.putU32(result, 4, 36);
        rt.setOutput(entry, 0, arg, result);
        assertEquals(0, call.getAsLong());
        assertEquals(1, rt.callCount(entry));
        untouched.run();
    }

    static Stream<Arguments> refusedCalls() {
        TzJavaApi.TZMSERVER noAddress = server();
        noAddress.tzbia = null;
        TzJavaApi.TZMSERVER noWords = server();
        noWords.tzbia.aus = null;
        TzJavaApi.TZMSERVER sevenWords = server();
        sevenWords.tzbia.aus = new short[7];
        TzJavaApi.TZMCLUSTERMAP noMap = new TzJavaApi.TZMCLUSTERMAP();
        TzJavaApi.TZMCLUSTERMAP shortMap = new TzJavaApi.TZMCLUSTERMAP();
        shortMap.abMap = new byte[3];
        return Stream.of(
                Arguments.of("server, null", SERVER, (LongSupplier) () ->
                        TzJavaApi.TzmQueryNetServer(1, 0, (TzJavaApi.TZMSERVER) null)),
                Arguments.of("server, null address", SERVER, (LongSupplier) () ->
                        TzJavaApi.TzmQueryNetServer(1, 0, noAddress)),
                Arguments.of("server, null address words", SERVER, (LongSupplier) () ->
                        TzJavaApi.TzmQueryNetServer(1, 0, noWords)),
                Arguments.of("server, seven address words", SERVER, (LongSupplier) () ->
                        TzJavaApi.TzmQueryNetServer(1, 0, sevenWords)),
                Arguments.of("cluster map, null", SERVER, (LongSupplier) () ->
                        TzJavaApi.TzmQueryNetServer(1, 0x10, (TzJavaApi.TZMCLUSTERMAP) null)),
                Arguments.of("cluster map, null array", SERVER, (LongSupplier) () ->
                        TzJavaApi.TzmQueryNetServer(1, 0x10, noMap)),
                Arguments.of("cluster map, three bytes", SERVER, (LongSupplier) () ->
                        TzJavaApi.TzmQueryNetServer(1, 0x10, shortMap)),
                Arguments.of("cluster list, null", CLUSTER, (LongSupplier) () ->
                        TzJavaApi.TzmQueryNetCluster(1, 0, 0, (TzJavaApi.TZMCLUSTERLIST) null)),
                Arguments.of("cluster list, null array", CLUSTER, (LongSupplier) () ->
                        TzJavaApi.TzmQueryNetCluster(1, 0, 0, new TzJavaApi.TZMCLUSTERLIST())),
                Arguments.of("user list, null", USER, (LongSupplier) () ->
                        TzJavaApi.TzmQueryNetUser(1, 0, 0, 0, null)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusedCalls")
    void missingObjectsAndShortArraysAreRefusedBeforeTheRuntimeIsCalled(String name, int entry,
                                                                         LongSupplier call) {
        rt.setResult(entry, 0, 1);
        Calls.assertRefused(rt, entry, call);
    }

    @Test
    void userMapAcceptsANullObject() {
        rt.setResult(CLUSTER, 0, 3);
        assertEquals(3, TzJavaApi.TzmQueryNetCluster(1, 0x10, 0, (TzJavaApi.TZMUSERMAPLIST) null));
    }

    @Test
    void clusterListWithNoRecordsWritesTheHeaderOnly() {
        rt.setResult(CLUSTER, 0, 12);
        rt.setOutput(CLUSTER, 0, 3, clusterList(0, 4));
        TzJavaApi.TZMCLUSTERLIST list = new TzJavaApi.TZMCLUSTERLIST();
        list.atzmclu = new TzJavaApi.TZMCLUSTER[0];
        assertEquals(12, TzJavaApi.TzmQueryNetCluster(1, 0, 0, list));
        assertEquals(4, list.cSubsequent);
        assertEquals(0x80000000L, list.ulCtrl);
    }
}
