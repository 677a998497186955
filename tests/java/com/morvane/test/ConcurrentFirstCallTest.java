package com.morvane.test;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.morvane.TzJavaApi;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * The first native calls of a process made by many threads at once: the
 * runtime is loaded, the record caches are filled and the version text is
 * built while they race. Runs in a JVM of its own, so these are the first
 * calls.
 */
@Tag("first-call")
class ConcurrentFirstCallTest {
    static final int THREADS = 16;
    static final int OPEN = 34;

    @Test
    void manyThreadsMakeTheFirstCallsTogether() throws Exception {
        Probe rt = Probe.main();
        rt.reset();
        rt.setResult(OPEN, 0, 1);
        CyclicBarrier start = new CyclicBarrier(THREADS);
        ExecutorService pool = Executors.newFixedThreadPool(THREADS);
        List<Future<String>> results = new ArrayList<>();
        for (int i = 0; i < THREADS; i++) {
            final int serial = i;
            results.add(pool.submit(() -> {
                TzJavaApi.TZBOPENENTRY entry = new TzJavaApi.TZBOPENENTRY();
                entry.tzbsr = new TzJavaApi.TZBSERIAL();
                entry.tzbsr.ulSerial = serial;
                start.await();
                int opened = TzJavaApi.TzbOpen2(serial, 0x10, null, 0, 0, entry);
                StringBuffer version = new StringBuffer();
                int length = TzJavaApi.TezralJniGetVersionString(version);
                return opened + " " + length + " " + version;
            }));
        }
        for (Future<String> result : results) {
            assertEquals("1 32 Version 6.71 of October 27, 2025", result.get());
        }
        pool.shutdown();
        assertEquals(THREADS, rt.callCount(OPEN));
        // Every thread's record reached the runtime whole.
        boolean[] seen = new boolean[THREADS];
        for (int call = 1; call <= THREADS; call++) {
            byte[] record = rt.input(OPEN, call, 5);
            int serial = (int) Le.u32(record, 24);
            assertEquals(serial, rt.argument(OPEN, call, 0));
            seen[serial] = true;
        }
        for (boolean s : seen) {
            assertEquals(true, s);
        }
        assertEquals(0, TzJavaApi.TzbGetLastError());
    }
}
