package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;

import com.morvane.TzJavaApi;
import java.util.function.LongSupplier;
import java.util.stream.Stream;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The ports, boxes, system, memory and monitoring methods with no runtime to
 * be found: each gives 0, leaves the Java objects as they were, and the last
 * error is 128. Runs in a JVM of its own with no runtime on its search path.
 */
@Tag("no-runtime")
class NoRuntimeQueriesTest {
    static Stream<Arguments> calls() {
        StringBuffer text = new StringBuffer("in");
        TzJavaApi.TZBBOXLIST list = new TzJavaApi.TZBBOXLIST();
        list.atzbsr = new TzJavaApi.TZBSERIAL[1];
        TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
        TzJavaApi.TZBSYSTEM system = new TzJavaApi.TZBSYSTEM();
        system.pszServerName = new StringBuffer("kept");
        TzJavaApi.TZMSERVER server = new TzJavaApi.TZMSERVER();
        server.tzbia = new TzJavaApi.TZBIPADDR();
        server.tzbia.aus = new short[8];
        TzJavaApi.TZMCLUSTERLIST clusters = new TzJavaApi.TZMCLUSTERLIST();
        clusters.atzmclu = new TzJavaApi.TZMCLUSTER[0];
        TzJavaApi.TZMUSERLIST users = new TzJavaApi.TZMUSERLIST();
        byte[] bytes = {7, 7};
        return Stream.of(
                Arguments.of("TzbEnumPorts2", (LongSupplier) () -> TzJavaApi.TzbEnumPorts2(1, 0, text),
                        (Runnable) () -> assertEquals("", text.toString())),
                Arguments.of("TzbEnumServers2", (LongSupplier) () -> TzJavaApi.TzbEnumServers2(1, null), null),
                Arguments.of("TzbListPort2", (LongSupplier) () -> TzJavaApi.TzbListPort2(1, 0, "COM1", list),
                        (Runnable) () -> assertNull(list.atzbsr[0])),
                Arguments.of("TzbQueryPort2", (LongSupplier) () ->
                        TzJavaApi.TzbQueryPort2(1, 0, "COM1", new TzJavaApi.TZBPORT()), null),
                Arguments.of("TzbSetPort2", (LongSupplier) () -> TzJavaApi.TzbSetPort2(1, 0, "COM1", bytes, 2), null),
                Arguments.of("TzbListBox2", (LongSupplier) () ->
                        TzJavaApi.TzbListBox2(1, 0, 0, "COM1", new TzJavaApi.TZBSERIAL(), data),
                        (Runnable) () -> assertNull(data.atzbbxe)),
                Arguments.of("TzbQueryEntry2", (LongSupplier) () ->
                        TzJavaApi.TzbQueryEntry2(1, 0, new TzJavaApi.TZBBOXENTRY()), null),
                Arguments.of("TzbQueryInfo2", (LongSupplier) () ->
                        TzJavaApi.TzbQueryInfo2(1, 0x10, new TzJavaApi.TZBVERSION()), null),
                Arguments.of("TzbQueryStatus2", (LongSupplier) () ->
                        TzJavaApi.TzbQueryStatus2(1, 0, new TzJavaApi.TZBSTATUS()), null),
                Arguments.of("TzbQuerySystem2", (LongSupplier) () -> TzJavaApi.TzbQuerySystem2(1, 0, system, 0),
                        (Runnable) () -> assertEquals("kept", system.pszServerName.toString())),
                Arguments.of("TzbAllocMem", (LongSupplier) () -> TzJavaApi.TzbAllocMem(1, 1), null),
                // The read copies its zeroed buffer whatever the result.
                Arguments.of("TzbReadMem", (LongSupplier) () -> TzJavaApi.TzbReadMem(1, bytes, 2),
                        (Runnable) () -> assertEquals(0, bytes[0])),
                Arguments.of("TzbWriteMem", (LongSupplier) () -> TzJavaApi.TzbWriteMem(1, bytes, 2), null),
                Arguments.of("TzmQueryNetServer", (LongSupplier) () -> TzJavaApi.TzmQueryNetServer(1, 0, server),
                        null),
                Arguments.of("TzmQueryNetCluster", (LongSupplier) () ->
                        TzJavaApi.TzmQueryNetCluster(1, 0, 0, clusters), null),
                Arguments.of("TzmQueryNetUser", (LongSupplier) () -> TzJavaApi.TzmQueryNetUser(1, 0, 0, 0, users),
                        null));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("calls")
    void everyCallGives0AndTheLastErrorIs128(String name, LongSupplier call, Runnable untouched) {
        assertEquals(0, call.getAsLong());
        assertEquals(128, TzJavaApi.TzbGetLastError());
        if (untouched != null) {
            untouched.run();
        }
    }

    @Test
    void freeGivesFalse() {
        assertFalse(TzJavaApi.TzbFreeMem(1));
        assertEquals(128, TzJavaApi.TzbGetLastError());
    }

    @Test
    void theLibraryVersionFormNeedsNoRuntime() {
        TzJavaApi.TZBVERSION version = new TzJavaApi.TZBVERSION();
        assertEquals(16, TzJavaApi.TzbQueryInfo2(0, 0x14, version));
        assertEquals(6, version.usVersion);
        assertEquals(71, version.usSubVersion);
        assertEquals(2025, version.usYear);
    }
}
