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
 * The first calls of the record-filling methods made by many threads at
 * once, so that the record caches are filled while they race. Runs in a JVM
 * of its own: these are the process's first uses of the caches.
 */
@Tag("first-call")
class ConcurrentFirstQueriesTest {
    static final int THREADS = 16;
    static final int LIST_PORT = 38;
    static final int LIST_BOX = 39;
    static final int QUERY_ENTRY = 47;
    static final int CLUSTER = 305;

    @Test
    void manyThreadsFillTheRecordCachesTogether() throws Exception {
        Probe rt = Probe.main();
        rt.reset();
        byte[] boxList = new byte[88];
        Le.putU16(boxList, 4, 2);
        Le.putU32(boxList, 8, 11);
        Le.putU32(boxList, 16, 22);
        rt.setResult(LIST_PORT, 0, 1);
        rt.setOutput(LIST_PORT, 0, 3, boxList);
        byte[] table = new byte[208];
        Le.putU16(table, 6, 1);
        Le.putU32(table, 8, 33);
        rt.setResult(LIST_BOX, 0, 208);
        rt.setOutput(LIST_BOX, 0, 4, table);
        rt.setResult(QUERY_ENTRY, 0, 20);
        rt.setOutput(QUERY_ENTRY, 0, 2, Le.record(20, 44));
        byte[] clusters = new byte[236];
        Le.putU16(clusters, 8, 1);
        Le.putU32(clusters, 12, 55);
        Le.putU32(clusters, 16, 235 - 12);
        rt.setResult(CLUSTER, 0, 236);
        rt.setOutput(CLUSTER, 0, 3, clusters);

        CyclicBarrier start = new CyclicBarrier(THREADS);
        ExecutorService pool = Executors.newFixedThreadPool(THREADS);
        List<Future<String>> results = new ArrayList<>();
        for (int i = 0; i < THREADS; i++) {
            results.add(pool.submit(() -> {
                TzJavaApi.TZBBOXLIST list = new TzJavaApi.TZBBOXLIST();
                list.atzbsr = new TzJavaApi.TZBSERIAL[3];
                TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
                TzJavaApi.TZBBOXENTRY entry = new TzJavaApi.TZBBOXENTRY();
                TzJavaApi.TZBVERSION version = new TzJavaApi.TZBVERSION();
                TzJavaApi.TZMCLUSTERLIST clusterList = new TzJavaApi.TZMCLUSTERLIST();
                clusterList.atzmclu = new TzJavaApi.TZMCLUSTER[] {new TzJavaApi.TZMCLUSTER()};
                start.await();
                int listed = TzJavaApi.TzbListPort2(1, 0, "COM1", list);
                long boxes = TzJavaApi.TzbListBox2(1, 0, 0, "COM1", new TzJavaApi.TZBSERIAL(), data);
                long one = TzJavaApi.TzbQueryEntry2(1, 0, entry);
                int info = TzJavaApi.TzbQueryInfo2(0, 0x14, version);
                int cluster = TzJavaApi.TzmQueryNetCluster(1, 0, 0, clusterList);
                return listed + " " + list.atzbsr[0].ulSerial + " " + list.atzbsr[1].ulSerial + " "
                        + list.atzbsr[2].ulSerial + " | " + boxes + " " + data.atzbbxe[0].flCtrl + " | " + one
                        + " " + entry.flCtrl + " | " + info + " " + version.usBuild + " | " + cluster + " "
                        + clusterList.atzmclu[0].ulCtrl;
            }));
        }
        for (Future<String> result : results) {
            assertEquals("1 11 22 0 | 208 33 | 20 44 | 16 7124 | 236 55", result.get());
        }
        pool.shutdown();
        assertEquals(THREADS, rt.callCount(LIST_PORT));
        assertEquals(THREADS, rt.callCount(CLUSTER));
    }
}
