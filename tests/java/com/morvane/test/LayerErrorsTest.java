package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.morvane.TzJavaApi;
import com.morvane.samples.KeyInfo;
import com.morvane.tz.KeyRuntime;
import com.morvane.tz.TzError;
import com.morvane.tz.TzException;
import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The Java layer's failures with the probe face: the keys are off, so every
 * runtime entry answers 0 and the last error is what the test set.
 */
class LayerErrorsTest {
    static final int LIST_PORT = 38;

    final Probe rt = Probe.main();

    @BeforeEach
    void reset() {
        rt.reset();
    }

    static Stream<Arguments> codes() {
        return Stream.of(
                Arguments.of(4, "BAD_ARGUMENT"), Arguments.of(5, "MORE_DATA"), Arguments.of(9, "ENTRY_MISSING"),
                Arguments.of(11, "NOT_SUPPORTED"), Arguments.of(12, "TABLE_TOO_LARGE"),
                Arguments.of(17, "NO_MORE_ITEMS"), Arguments.of(20, "PORT_NOT_FOUND"),
                Arguments.of(21, "BOX_NOT_FOUND"), Arguments.of(22, "ENTRY_NOT_FOUND"),
                Arguments.of(23, "BAD_HANDLE"), Arguments.of(24, "NO_MEMORY"), Arguments.of(25, "SERVER_NOT_FOUND"),
                Arguments.of(26, "NO_FREE_USER"), Arguments.of(27, "SERVER_DOWN"), Arguments.of(30, "KEY_FILE"), Arguments.of(128, "RUNTIME_MISSING"),
                Arguments.of(77, "UNKNOWN"));
    }

    static final Executable[] CALLS = {
        KeyRuntime::runtimeVersion, KeyRuntime::runtimeDescription, () -> KeyRuntime.port("USB"),
        () -> KeyRuntime.boxes("USB"), () -> KeyRuntime.open(1, 2), () -> KeyRuntime.allocate(8),
        () -> KeyRuntime.server(0), () -> KeyRuntime.clusters(0),
    };

    @ParameterizedTest(name = "{0} {1}")
    @MethodSource("codes")
    void everyCallFailsWithTheLastErrorItLeft(int code, String name) {
        for (Executable call : CALLS) {
            TzJavaApi.TzbSetLastError(code);
            TzException e = assertThrows(TzException.class, call);
            assertEquals(code, e.lastError());
            assertEquals(name, e.errorName());
            assertEquals(TzError.of(code), e.error());
        }
    }

    @Test
    void anEmptyMachineHasNoPortsButAFailingEnumerationThrows() {
        TzJavaApi.TzbSetLastError(17);
        assertEquals(0, KeyRuntime.ports().size());
        TzJavaApi.TzbSetLastError(20);
        assertEquals(20, assertThrows(TzException.class, KeyRuntime::ports).lastError());
    }

    @Test
    void aBoxListLongerThanTheRawApiDeliversIsNeverCut() {
        rt.setResult(LIST_PORT, 0, 88);
        byte[] list = new byte[88];
        Le.putU16(list, 4, 11);  // cBox: eleven, one more than the record holds
        rt.setOutput(LIST_PORT, 0, 3, list);
        TzException e = assertThrows(TzException.class, () -> KeyRuntime.boxes("USB"));
        assertEquals(TzError.MORE_DATA, e.error());
    }

    @Test
    void rawCallsOfOtherThreadsLeaveTheErrorOfALayerCallAlone() throws Exception {
        AtomicBoolean done = new AtomicBoolean();
        ExecutorService pool = Executors.newFixedThreadPool(3);
        try {
            List<Future<?>> raw = new ArrayList<>();
            for (int t = 0; t < 3; t++) {
                int code = 40 + t;
                raw.add(pool.submit(() -> {
                    while (!done.get()) {
                        TzJavaApi.TzbSetLastError(code);
                        TzJavaApi.TzbGetLastError();
                    }
                }));
            }
            int wrong = 0;
            for (int i = 0; i < 2000; i++) {
                TzJavaApi.TzbSetLastError(21);
                TzException e = assertThrows(TzException.class, KeyRuntime::runtimeVersion);
                wrong += e.lastError() == 21 ? 0 : 1;
            }
            done.set(true);
            for (Future<?> f : raw) {
                f.get();
            }
            assertEquals(0, wrong);
        } finally {
            done.set(true);
            pool.shutdown();
        }
    }

    @Test
    void keyReportEndsWithStatus3AndSaysNothingWhenTheKeyFileCannotBeRead() {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        TzJavaApi.TzbSetLastError(30);
        int status = KeyInfo.run(new String[0], new PrintStream(out, true, StandardCharsets.UTF_8),
                new PrintStream(err, true, StandardCharsets.UTF_8));
        assertEquals(KeyInfo.EXIT_NO_RUNTIME, status);
        assertEquals("", out.toString(StandardCharsets.UTF_8));
        assertEquals("", err.toString(StandardCharsets.UTF_8));
    }
}
