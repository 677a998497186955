package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.morvane.TzJavaApi;
import com.morvane.tz.BoxConfig;
import com.morvane.tz.BoxEntry;
import com.morvane.tz.Cluster;
import com.morvane.tz.EntryDescription;
import com.morvane.tz.EntryStatus;
import com.morvane.tz.KeyRuntime;
import com.morvane.tz.MemoryBlock;
import com.morvane.tz.OpenedEntry;
import com.morvane.tz.PortInfo;
import com.morvane.tz.Serial;
import com.morvane.tz.Server;
import com.morvane.tz.TzError;
import com.morvane.tz.TzException;
import com.morvane.tz.Version;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The Java layer against the virtual keys of keys/layer-keys.ini: runs in a
 * JVM of its own (the probe is never reset, so the keys stay on).
 */
@Tag("virtual-keys")
class LayerValuesTest {
    static final Serial DESIGN = new Serial(1000234, 1);

    @Test
    void versionsAndDescription() {
        assertEquals("Version 6.71 of October 27, 2025", KeyRuntime.libraryVersionText());
        assertEquals(new Version(6, 71, 7124, KeyRuntime.libraryVersion().count(), 2025, 10, 27),
                KeyRuntime.libraryVersion());
        Version runtime = KeyRuntime.runtimeVersion();
        assertEquals(new Version(6, 70, 2893, 500, 2026, 3, 2), runtime);
        assertEquals("2026-03-02", runtime.date());
        assertEquals("layer test machine", KeyRuntime.runtimeDescription());
        assertEquals(0x00060046L, KeyRuntime.version2());
    }

    @Test
    void portsBoxesEntriesAndPages() {
        assertEquals(List.of("USB", "LPT1"), KeyRuntime.ports());
        assertEquals(new PortInfo("USB", 1, 1), KeyRuntime.port("USB"));
        assertEquals(0x378L, KeyRuntime.portAddress("LPT1"));
        assertEquals(List.of(DESIGN), KeyRuntime.boxes("USB"));
        assertEquals(List.of(new Serial(310077, 3)), KeyRuntime.boxes("LPT1"));
        assertEquals(new BoxConfig(3, 0, 17, 3, 1, 0x21), KeyRuntime.boxConfig("USB", DESIGN));
        assertEquals(List.of(new BoxEntry(0, 10, 100, 1, 0), new BoxEntry(2, 10, 200, 5, 0x20270101L)),
                KeyRuntime.entries("USB", DESIGN));
        byte[] data = HexFormat.of().parseHex("00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF");
        assertArrayEquals(data, KeyRuntime.page("USB", DESIGN, 0).data());
        assertEquals(KeyRuntime.page("USB", DESIGN, 0), KeyRuntime.page("USB", DESIGN, 0));
    }

    @Test
    void listsAreImmutable() {
        List<String> ports = KeyRuntime.ports();
        assertThrows(UnsupportedOperationException.class, () -> ports.add("COM1"));
        byte[] data = KeyRuntime.page("USB", DESIGN, 0).data();
        data[0] = 99;
        assertEquals(0, KeyRuntime.page("USB", DESIGN, 0).data()[0]);
    }

    @Test
    void serverAndAllItsClusters() {
        assertEquals(List.of("KEYSRV01"), KeyRuntime.serverNames());
        Server server = KeyRuntime.server(0);
        assertEquals("10.20.0.15", server.address().getHostAddress());
        assertEquals("Key server", server.description());
        assertEquals(List.of(server), KeyRuntime.servers());
        // Eleven clusters: more than one answer holds, so the layer asks again.
        List<Cluster> clusters = KeyRuntime.clusters(0);
        assertEquals(IntStream.rangeClosed(1, 11).mapToObj(i -> "C" + i).toList(),
                clusters.stream().map(Cluster::name).toList());
        assertEquals(11, clusters.get(10).userCode());
        assertEquals(11, clusters.get(10).maxUsers());
    }

    @Test
    void openedEntryDescribesItselfAndIsClosedOnce() {
        OpenedEntry kept;
        try (OpenedEntry entry = KeyRuntime.open(10, 200)) {
            kept = entry;
            EntryDescription description = entry.description();
            assertEquals("USB", description.port());
            assertEquals(1, description.portNumber());
            assertEquals(DESIGN, description.serial());
            assertEquals(new BoxEntry(2, 10, 200, 5, 0x20270101L), entry.data());
            assertEquals(new EntryStatus(1, 3), entry.status());
            assertEquals(1, entry.system().flags());
        }
        assertTrue(kept.isClosed());
        // The runtime no longer knows the handle.
        assertEquals(0, TzJavaApi.TzbQueryStatus2(kept.handle(), 0, new TzJavaApi.TZBSTATUS()));
        assertEquals(TzError.BAD_HANDLE.code(), TzJavaApi.TzbGetLastError());
        kept.close();  // a second close does nothing
        assertThrows(IllegalStateException.class, kept::status);
    }

    @Test
    void closingAnEntryOpenedThroughAServerGivesItsUserBack() {
        try (OpenedEntry entry = KeyRuntime.open("KEYSRV01", 20, 1)) {
            assertEquals("KEYSRV01", entry.system().serverName());
            TzException e = assertThrows(TzException.class, () -> KeyRuntime.open("KEYSRV01", 20, 1));
            assertEquals(TzError.NO_FREE_USER, e.error());
        }
        KeyRuntime.open("KEYSRV01", 20, 1).close();
    }

    @Test
    void memoryBlocksReadWhatWasWrittenAndAreFreed() {
        MemoryBlock kept;
        try (MemoryBlock block = KeyRuntime.allocate(100)) {
            kept = block;
            block.write(new byte[] {1, 2, 3});
            byte[] content = block.read();
            assertEquals(100, content.length);
            assertArrayEquals(new byte[] {1, 2, 3, 0}, java.util.Arrays.copyOf(content, 4));
            TzException e = assertThrows(TzException.class, () -> block.write(new byte[101]));
            assertEquals("TzbWriteMem", e.call());
        }
        assertTrue(kept.isClosed());
        assertFalse(TzJavaApi.TzbFreeMem(kept.handle()));
        assertThrows(IllegalStateException.class, kept::read);
    }

    @Test
    void everyBlockFreedByTryWithResourcesCanBeHadAgain() {
        for (int round = 0; round < 2; round++) {
            List<MemoryBlock> blocks = new ArrayList<>();
            try {
                TzException e = assertThrows(TzException.class, () -> {
                    while (true) {
                        blocks.add(KeyRuntime.allocate(16));
                    }
                });
                assertEquals(TzError.NO_MEMORY, e.error());
                assertEquals(256, blocks.size());
            } finally {
                blocks.forEach(MemoryBlock::close);
            }
        }
    }

    static Stream<Arguments> failures() {
        Serial missing = new Serial(42, 1);
        return Stream.of(
                Arguments.of("port", TzError.PORT_NOT_FOUND, (Executable) () -> KeyRuntime.port("COM9")),
                Arguments.of("boxes", TzError.PORT_NOT_FOUND, (Executable) () -> KeyRuntime.boxes("COM9")),
                Arguments.of("box", TzError.BOX_NOT_FOUND, (Executable) () -> KeyRuntime.boxConfig("USB", missing)),
                Arguments.of("entries", TzError.BOX_NOT_FOUND, (Executable) () -> KeyRuntime.entries("USB", missing)),
                Arguments.of("page", TzError.ENTRY_NOT_FOUND, (Executable) () -> KeyRuntime.page("USB", DESIGN, 5)),
                Arguments.of("open", TzError.ENTRY_NOT_FOUND, (Executable) () -> KeyRuntime.open(10, 999)),
                Arguments.of("server", TzError.SERVER_NOT_FOUND, (Executable) () -> KeyRuntime.server(3)),
                Arguments.of("clusters", TzError.SERVER_NOT_FOUND, (Executable) () -> KeyRuntime.clusters(3)),
                Arguments.of("allocate", TzError.BAD_ARGUMENT, (Executable) () -> KeyRuntime.allocate(65537)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("failures")
    void failuresCarryTheRuntimesLastError(String what, TzError error, Executable call) {
        TzException e = assertThrows(TzException.class, call);
        assertEquals(error.code(), e.lastError());
        assertEquals(error.name(), e.errorName());
        assertTrue(e.getMessage().contains("runtime error " + error.code() + " (" + error.name() + ")"),
                e.getMessage());
    }
}
