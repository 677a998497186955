package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.morvane.tz.BoxConfig;
import com.morvane.tz.BoxEntry;
import com.morvane.tz.Cluster;
import com.morvane.tz.EntryDescription;
import com.morvane.tz.EntryStatus;
import com.morvane.tz.KeyRuntime;
import com.morvane.tz.MemoryBlock;
import com.morvane.tz.Page;
import com.morvane.tz.PortInfo;
import com.morvane.tz.Serial;
import com.morvane.tz.Server;
import com.morvane.tz.SystemInfo;
import com.morvane.tz.TzError;
import com.morvane.tz.TzException;
import com.morvane.tz.Version;
import java.net.InetAddress;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * What the Java layer refuses to hand on and the bounds of its loops, with
 * the probe face: numbers a record cannot hold are refused before any
 * runtime call, and a runtime whose answers never end a list cannot keep a
 * loop going.
 */
class LayerBoundsTest {
    static final long TWO_TO_32 = 1L << 32;
    static final int ENUM_PORTS = 48;
    static final int ENUM_SERVERS = 52;
    static final int ALLOC = 57;
    static final int FREE = 58;
    static final int READ = 60;
    static final int CLUSTER = 305;
    static final Serial BOX = new Serial(1000234, 1);

    final Probe rt = Probe.main();

    @BeforeEach
    void reset() {
        rt.reset();
    }

    int runtimeCalls() {
        return IntStream.concat(IntStream.rangeClosed(20, 72), IntStream.rangeClosed(304, 306))
                .map(rt::callCount).sum();
    }

    static Arguments refused(String what, String message, Executable call) {
        return Arguments.of(what, message, call);
    }

    static Stream<Arguments> outOfRange() {
        String u16 = "from 0 to 65535";
        String u32 = "from 0 to 4294967295";
        String index = "from 0 to 2147483647";
        byte[] sig = new byte[8];
        byte[] data = new byte[32];
        InetAddress any = InetAddress.getLoopbackAddress();
        return Stream.of(
                refused("page 65536", "number must be " + u16, () -> KeyRuntime.page("USB", BOX, 65536)),
                refused("page -65536", "number must be " + u16, () -> KeyRuntime.page("USB", BOX, -65536)),
                refused("page -1", "number must be " + u16, () -> KeyRuntime.page("USB", BOX, -1)),
                refused("page port of 64 bytes", "port must be at most 63 bytes",
                        () -> KeyRuntime.page("U".repeat(64), BOX, 0)),
                refused("page port of 22 three-byte characters", "port must be at most 63 bytes",
                        () -> KeyRuntime.page("\u20ac".repeat(22), BOX, 0)),
                refused("open firm code 10 + 2^32", "firmCode must be " + u32, () -> KeyRuntime.open(10 + TWO_TO_32, 100)),
                refused("open user code 100 - 2^32", "userCode must be " + u32,
                        () -> KeyRuntime.open(10, 100 - TWO_TO_32)),
                refused("open firm code MIN + 10", "firmCode must be " + u32,
                        () -> KeyRuntime.open(Long.MIN_VALUE + 10, 100)),
                refused("open on a port, user code -1", "userCode must be " + u32,
                        () -> KeyRuntime.open("USB", 10, -1)),
                refused("box config of serial 1000234 + 2^32", "serial must be " + u32,
                        () -> KeyRuntime.boxConfig("USB", new Serial(1000234 + TWO_TO_32, 1))),
                refused("entries of serial 1000234 + 2^32", "serial must be " + u32,
                        () -> KeyRuntime.entries("USB", new Serial(1000234 + TWO_TO_32, 1))),
                refused("serial mask 0x10000", "mask must be " + u16, () -> new Serial(1, 0x10000)),
                refused("allocate -1", "size must be " + index, () -> KeyRuntime.allocate(-1)),
                refused("server -1", "index must be " + index, () -> KeyRuntime.server(-1)),
                refused("clusters of server -1", "server must be " + index, () -> KeyRuntime.clusters(-1)),
                refused("page of 3 signature bytes", "signature must hold 8 bytes", () -> new Page(0, new byte[3], data)),
                refused("page of 1 data byte", "data must hold 32 bytes", () -> new Page(0, sig, new byte[1])),
                refused("page of 33 data bytes", "data must hold 32 bytes", () -> new Page(0, sig, new byte[33])),
                refused("page record 65536", "number must be " + u16, () -> new Page(65536, sig, data)),
                refused("box config version", "version must be " + u16, () -> new BoxConfig(65536, 0, 0, 0, 0, 0)),
                refused("box config flags", "flags must be " + u32, () -> new BoxConfig(0, -1, 0, 0, 0, 0)),
                refused("box entry data 2", "data2 must be " + u32, () -> new BoxEntry(0, 0, 0, 0, TWO_TO_32)),
                refused("cluster id", "id must be " + u16, () -> new Cluster(-1, "", 0, 0, 0, 0, 0, 0)),
                refused("entry description port number", "portNumber must be from -2147483648 to 2147483647",
                        () -> new EntryDescription("", 1L << 31, BOX, 0, 0, 0, 0, 0)),
                refused("entry status", "driverInterface must be " + u16, () -> new EntryStatus(0, 65536)),
                refused("port info flags", "flags must be " + u32, () -> new PortInfo("USB", 1, TWO_TO_32)),
                refused("server record update", "update must be " + u32,
                        () -> new Server(0, "", "", any, 0, -1, 0, 0)),
                refused("server record index", "index must be " + index, () -> new Server(-1, "", "", any, 0, 0, 0, 0)),
                refused("system info refresh errors", "refreshErrors must be " + u16,
                        () -> new SystemInfo(0, "", 0, 0, 0, 0, 70000)),
                refused("version month", "month must be from 0 to 255", () -> new Version(6, 71, 0, 0, 2025, 256, 1)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("outOfRange")
    void aNumberOutsideItsRecordIsRefusedBeforeAnyRuntimeCall(String what, String message, Executable call) {
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, call);
        assertTrue(e.getMessage().startsWith(message), e.getMessage());
        assertEquals(0, runtimeCalls());
    }

    // -----------------------------------------------------------------
    // Loops over runtime answers

    static byte[] clusterList(int count, int subsequent) {
        return MonitorTest.clusterList(count, subsequent);
    }

    /** Programs the cluster list: the given answers in turn, the last one for every later call. */
    void clusterAnswers(byte[]... answers) {
        rt.setResult(CLUSTER, 0, 236);
        for (int i = 0; i < answers.length - 1; i++) {
            rt.setOutput(CLUSTER, i + 1, 3, answers[i]);
        }
        rt.setOutput(CLUSTER, 0, 3, answers[answers.length - 1]);
    }

    static Stream<Arguments> endlessClusterLists() {
        return Stream.of(
                Arguments.of("ignores the start index", "at start index 9 announces 2 further clusters",
                        new byte[][] {clusterList(9, 2)}),
                Arguments.of("keeps announcing more", "at start index 9 announces 2 further clusters",
                        new byte[][] {clusterList(9, 1), clusterList(9, 2), clusterList(9, 3)}),
                Arguments.of("announces more than 65535", "at start index 0 announces 65535 further clusters",
                        new byte[][] {clusterList(9, 65535)}),
                Arguments.of("announces more but none arrives", "at start index 9 announces 3 further clusters",
                        new byte[][] {clusterList(9, 3), clusterList(0, 3)}));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("endlessClusterLists")
    void aClusterListThatNeverEndsFailsAtTheFirstAnswerThatDoesNotAdvance(String what, String message,
                                                                          byte[][] answers) {
        clusterAnswers(answers);
        TzException e = assertThrows(TzException.class, () -> KeyRuntime.clusters(0));
        assertEquals("TzmQueryNetCluster", e.call());
        assertEquals(TzError.MORE_DATA, e.error());
        assertTrue(e.getMessage().contains(message), e.getMessage());
        assertTrue(rt.callCount(CLUSTER) <= 2, "calls: " + rt.callCount(CLUSTER));
    }

    @Test
    void aClusterListOfSeveralAnswersThatShrinksComesWhole() {
        clusterAnswers(clusterList(9, 12), clusterList(9, 3), clusterList(3, 0));
        assertEquals(21, KeyRuntime.clusters(0).size());
        assertEquals(9, rt.argument(CLUSTER, 2, 2));
        assertEquals(18, rt.argument(CLUSTER, 3, 2));
    }

    static Stream<Arguments> namesOfAnUntrustworthyCount() {
        Executable ports = KeyRuntime::ports;
        Executable servers = KeyRuntime::serverNames;
        return Stream.of(
                Arguments.of("ports 0x7FFFFFFF", ENUM_PORTS, "TzbEnumPorts2", ports, 0x7FFFFFFFL, 0x7FFFFFFFL,
                        "counts 2147483647 names, more than 65535"),
                Arguments.of("ports 0xFFFFFFFF", ENUM_PORTS, "TzbEnumPorts2", ports, 0xFFFFFFFFL, 0xFFFFFFFFL,
                        "counts 4294967295 names, more than 65535"),
                Arguments.of("servers 0x7FFFFFFF", ENUM_SERVERS, "TzbEnumServers2", servers, 0x7FFFFFFFL,
                        0x7FFFFFFFL, "counts 2147483647 names, more than 65535"),
                Arguments.of("ports 3, then 4", ENUM_PORTS, "TzbEnumPorts2", ports, 3L, 4L,
                        "counts 4 names at index 1, 3 before"),
                Arguments.of("servers 2, then 1", ENUM_SERVERS, "TzbEnumServers2", servers, 2L, 1L,
                        "counts 1 names at index 1, 2 before"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("namesOfAnUntrustworthyCount")
    void anEnumerationStopsAtACountTooLargeOrChanging(String what, int entry, String call, Executable names,
                                                      long first, long later, String message) {
        rt.setResult(entry, 1, first);
        rt.setResult(entry, 0, later);
        TzException e = assertThrows(TzException.class, names);
        assertEquals(call, e.call());
        assertEquals(TzError.MORE_DATA, e.error());
        assertTrue(e.getMessage().contains(message), e.getMessage());
        assertTrue(rt.callCount(entry) <= 2, "calls: " + rt.callCount(entry));
    }

    @Test
    void aBlockIsReadOnceWithABufferOfItsOwnSize() {
        rt.setResult(ALLOC, 0, 7);
        rt.setResult(FREE, 0, 1);
        // A runtime that fills every buffer it is given.
        for (int call = 1; call <= 27; call++) {
            rt.setResult(READ, call, 16L << (call - 1));
        }
        try (MemoryBlock block = KeyRuntime.allocate(16)) {
            assertEquals(16, block.read().length);
            assertEquals(1, rt.callCount(READ));
            assertEquals(16, rt.argument(READ, 1, 2));
        }
    }

    @Test
    void aBlockReadThatAnswersMoreThanTheBlockHoldsFails() {
        rt.setResult(ALLOC, 0, 7);
        rt.setResult(FREE, 0, 1);
        rt.setResult(READ, 0, 20);
        try (MemoryBlock block = KeyRuntime.allocate(16)) {
            TzException e = assertThrows(TzException.class, block::read);
            assertEquals("TzbReadMem", e.call());
            assertTrue(e.getMessage().contains("answers 20 bytes for a block of 16"), e.getMessage());
            assertEquals(1, rt.callCount(READ));
        }
    }
}
