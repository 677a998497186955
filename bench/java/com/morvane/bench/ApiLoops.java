package com.morvane.bench;

import com.morvane.TzJavaApi;
import java.util.function.Function;
import java.util.function.IntConsumer;

/**
 * The loops of the library's own columns, for the calls whose path depends
 * on the Java API in use. The benchmark loads this class twice: beside the
 * API jar (whose TzJavaApi writes the larger records in Java) and, in a class
 * loader of its own, beside the declared API (every method native, every
 * record written through JNI), with a copy of the library for that loader.
 * The same bytecode then calls either declaration.
 */
public final class ApiLoops implements Function<String, IntConsumer> {
    /** Made by the benchmark, directly or through reflection. */
    public ApiLoops() {}

    /** Keeps the results alive. */
    public static volatile long sink;

    /** The rows this class has a loop for, by name. */
    public static final String VERSION = "TzbGetVersion2";
    public static final String LIST_PORT = "TzbListPort2, 10 serials";
    public static final String ENTRY_TABLE = "TzbQueryEntry2, 10 entries";
    public static final String CLUSTERS = "TzmQueryNetCluster, 9 clusters";

    static TzJavaApi.TZBBOXLIST boxList() {
        TzJavaApi.TZBBOXLIST list = new TzJavaApi.TZBBOXLIST();
        list.atzbsr = new TzJavaApi.TZBSERIAL[10];
        return list;
    }

    static TzJavaApi.TZBBOXDATA boxData() {
        TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
        data.atzbbxe = new TzJavaApi.TZBBOXENTRY[10];
        return data;
    }

    static TzJavaApi.TZMCLUSTERLIST clusterList() {
        TzJavaApi.TZMCLUSTERLIST list = new TzJavaApi.TZMCLUSTERLIST();
        list.atzmclu = new TzJavaApi.TZMCLUSTER[9];
        for (int i = 0; i < 9; i++) {
            list.atzmclu[i] = new TzJavaApi.TZMCLUSTER();
            list.atzmclu[i].szName = new StringBuffer();
        }
        return list;
    }

    /** The cluster names grow by one text per call; they are emptied now and then. */
    static void trimNames(TzJavaApi.TZMCLUSTERLIST list, int call) {
        if ((call & 1023) == 0) {
            for (TzJavaApi.TZMCLUSTER cluster : list.atzmclu) cluster.szName.setLength(0);
        }
    }

    @Override
    public IntConsumer apply(String row) {
        switch (row) {
        case VERSION:
            return n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += TzJavaApi.TzbGetVersion2(0);
                sink = s;
            };
        case LIST_PORT: {
            TzJavaApi.TZBBOXLIST list = boxList();
            return n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += TzJavaApi.TzbListPort2(0, 0, "COM1", list) + list.atzbsr[9].ulSerial;
                sink = s;
            };
        }
        case ENTRY_TABLE: {
            TzJavaApi.TZBBOXDATA data = boxData();
            return n -> {
                long s = 0;
                for (int i = 0; i < n; i++) s += TzJavaApi.TzbQueryEntry2(1, 0, data) + data.atzbbxe[9].ulData2;
                sink = s;
            };
        }
        case CLUSTERS: {
            TzJavaApi.TZMCLUSTERLIST list = clusterList();
            return n -> {
                long s = 0;
                for (int i = 0; i < n; i++) {
                    s += TzJavaApi.TzmQueryNetCluster(0, 0, 0, list) + list.atzmclu[8].idCluster;
                    trimNames(list, i);
                }
                sink = s;
            };
        }
        default:
            throw new IllegalArgumentException(row);
        }
    }
}
