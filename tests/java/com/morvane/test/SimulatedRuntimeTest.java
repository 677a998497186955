package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.morvane.sim.SimulatedRuntime;
import com.morvane.sim.SimulatedRuntime.When;
import com.morvane.tz.KeyRuntime;
import com.morvane.tz.OpenedEntry;
import com.morvane.tz.Serial;
import com.morvane.tz.TzError;
import com.morvane.tz.TzException;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The control class of the simulated runtime through a real JVM: the
 * program's calls go through the JNI library into the runtime it loaded,
 * the test changes that same runtime through com.morvane.sim. Runs in a
 * JVM of its own, with keys/control-keys.ini.
 */
@Tag("sim-control")
class SimulatedRuntimeTest {
    static final long FIRM = 4660;
    static final String KEYS = System.getProperty("com.morvane.sim.keys") + "/control-keys.ini";
    static final Serial LICENCE = new Serial(2000001, 0);
    static final Serial SPARE = new Serial(2000002, 0);

    @BeforeEach
    void load() {
        SimulatedRuntime.load(KEYS);
    }

    static TzError failure(Executable call) {
        return assertThrows(TzException.class, call).error();
    }

    @Test
    void theControlSpeaksToTheRuntimeTheLibraryLoaded() {
        assertTrue(SimulatedRuntime.location().endsWith(File.separator + "TzWin64.dll"), SimulatedRuntime.location());
        assertEquals("control test machine", KeyRuntime.runtimeDescription());
    }

    static Stream<Arguments> rules() {
        return Stream.of(
                Arguments.of(When.always(), "xxxx"), Arguments.of(When.call(2), ".x.."),
                Arguments.of(When.from(3), "..xx"), Arguments.of(When.every(2), ".x.x"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("rules")
    void aCallFailsOnTheUsesItsRulePicks(When when, String expected) {
        SimulatedRuntime.fail("TzbOpen2", 22, when);
        StringBuilder got = new StringBuilder();
        for (int i = 0; i < 4; i++) {
            try {
                KeyRuntime.open("USB", FIRM, 1).close();
                got.append('.');
            } catch (TzException e) {
                assertEquals(TzError.ENTRY_NOT_FOUND, e.error());
                got.append('x');
            }
        }
        assertEquals(expected, got.toString());
        assertEquals(4, SimulatedRuntime.callCount("TzbOpen2"));
        assertEquals(4 - expected.replace(".", "").length(), SimulatedRuntime.callCount("TzbClose2"));
    }

    @Test
    void anErrorMayBeNamedAndOtherEntriesAreNotTouched() {
        SimulatedRuntime.fail("TzbListPort2", "NO_FREE_USER", When.always());
        assertEquals(TzError.NO_FREE_USER, failure(() -> KeyRuntime.boxes("USB")));
        KeyRuntime.open("USB", FIRM, 1).close();
    }

    @Test
    void aPulledBoxLeavesTheListAndItsOpenEntryFailsUntilItIsBack() {
        try (OpenedEntry entry = KeyRuntime.open("USB", FIRM, 1)) {
            SimulatedRuntime.pullBox("Licence");
            assertEquals(List.of(SPARE), KeyRuntime.boxes("USB"));
            assertEquals(TzError.BOX_NOT_FOUND, failure(entry::status));
            // As on a machine without the key: the spare has no such entry.
            assertEquals(TzError.ENTRY_NOT_FOUND, failure(() -> KeyRuntime.open("USB", FIRM, 1)));
            SimulatedRuntime.putBackBox("Licence");
            assertEquals(List.of(LICENCE, SPARE), KeyRuntime.boxes("USB"));
            entry.status();
        }
    }

    @Test
    void aStoppedServerAnswersNothingUntilItIsStarted() {
        try (OpenedEntry entry = KeyRuntime.open("KeyServer", FIRM, 1)) {
            SimulatedRuntime.stopServer("KeyServer");
            assertEquals(TzError.SERVER_DOWN, failure(entry::system));
            assertEquals(TzError.SERVER_DOWN, failure(() -> KeyRuntime.server(0)));
            assertEquals(TzError.SERVER_DOWN, failure(() -> KeyRuntime.open("KeyServer", FIRM, 1)));
            SimulatedRuntime.startServer("KeyServer");
            entry.system();
            KeyRuntime.server(0);
        }
    }

    @Test
    void aResetGoesBackToTheKeyFileAndCountsFromZero() {
        KeyRuntime.open("USB", FIRM, 1);  // left open
        SimulatedRuntime.fail("TzbOpen2", 22, When.always());
        SimulatedRuntime.pullBox("Spare");
        SimulatedRuntime.reset();
        assertEquals(0, SimulatedRuntime.callCount("TzbOpen2"));
        assertEquals(List.of(LICENCE, SPARE), KeyRuntime.boxes("USB"));
        KeyRuntime.open("USB", FIRM, 1).close();
        assertEquals(1, SimulatedRuntime.callCount("TzbOpen2"));
    }

    @Test
    void loadingAnotherKeyFileTakesEffectAtOnce(@TempDir Path folder) throws Exception {
        Path none = folder.resolve("none.ini");
        Files.writeString(none, "[Port USB]\nNumber=1\n");
        SimulatedRuntime.load(none.toString());
        assertEquals(List.of(), KeyRuntime.boxes("USB"));
        assertEquals(TzError.BOX_NOT_FOUND, failure(() -> KeyRuntime.open(FIRM, 1)));

        Path bad = folder.resolve("bad.ini");
        Files.writeString(bad, "[Port USB]\nNumber=x\n");
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> SimulatedRuntime.load(bad.toString()));
        assertEquals(bad + ":2: [Port USB] Number: expected a number from 0 to 2147483647, not \"x\"", e.getMessage());
        assertEquals(TzError.KEY_FILE, failure(() -> KeyRuntime.boxes("USB")));
    }

    static Stream<Arguments> mistakes() {
        return Stream.of(
                Arguments.of("unknown entry", (Executable) () -> SimulatedRuntime.fail("TzbOpen3", 22,
                        When.always()), "runtime entry"),
                Arguments.of("call 0", (Executable) () -> SimulatedRuntime.fail("TzbOpen2", 22,
                        When.call(0)), "a number from 1"),
                Arguments.of("error 0", (Executable) () -> SimulatedRuntime.fail("TzbOpen2", 0,
                        When.always()), "an error from 1"),
                Arguments.of("unknown error name", (Executable) () -> SimulatedRuntime.fail(
                        "TzbOpen2", "NOT_FOUND", When.always()), "ENTRY_NOT_FOUND"),
                Arguments.of("null entry", (Executable) () -> SimulatedRuntime.fail(null, 22,
                        When.always()), "runtime entry"),
                Arguments.of("unknown box", (Executable) () -> SimulatedRuntime.pullBox("Office"),
                        "no [Box Office]"),
                Arguments.of("null box", (Executable) () -> SimulatedRuntime.putBackBox(null),
                        "no [Box null]"),
                Arguments.of("port as a server", (Executable) () -> SimulatedRuntime.stopServer("USB"),
                        "no [Server USB]"),
                Arguments.of("null server", (Executable) () -> SimulatedRuntime.startServer(null),
                        "no [Server null]"),
                Arguments.of("count of a last-error entry", (Executable) () ->
                        SimulatedRuntime.callCount("TzbGetLastError"), "no runtime entry"),
                Arguments.of("count of null", (Executable) () -> SimulatedRuntime.callCount(null),
                        "no runtime entry"),
                Arguments.of("null key file", (Executable) () -> SimulatedRuntime.load(null),
                        "no key file"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("mistakes")
    void aMistakeIsRefusedWithItsReason(String what, Executable call, String reason) {
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, call);
        assertTrue(e.getMessage().contains(reason), e.getMessage());
        KeyRuntime.open("USB", FIRM, 1).close();  // the machine is as it was
    }
}
