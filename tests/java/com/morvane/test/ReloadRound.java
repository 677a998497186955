package com.morvane.test;

import com.morvane.TzExtended;
import com.morvane.TzJavaApi;

/**
 * One round of the reload test: calls every family of native methods with
 * record objects, so that every record cache of the library is filled. It is
 * loaded, with the Java API, by a class loader of its own; the results do not
 * matter, only that the calls were made.
 */
public final class ReloadRound implements Runnable {
    /** Made by the reload test through reflection. */
    public ReloadRound() {}

    @Override
    public void run() {
        StringBuffer text = new StringBuffer("COM1");
        TzJavaApi.TZBSERIAL serial = new TzJavaApi.TZBSERIAL();
        TzJavaApi.TZBOPENENTRY entry = new TzJavaApi.TZBOPENENTRY();
        entry.tzbsr = serial;
        entry.pszPort = new StringBuffer();

        // Subsystem, error and version calls.
        TzJavaApi.TezralJniGetVersionString(new StringBuffer());
        TzJavaApi.TzbOpen2(0, 0x10, "COM1", 0, 0, entry);
        TzJavaApi.TzbGetVersion2(0);
        TzJavaApi.TzbGetLastError();
        TzExtended.TzxGetLastError();

        // Ports and servers.
        TzJavaApi.TzbEnumPorts2(0, 0, text);
        TzJavaApi.TZBBOXLIST list = new TzJavaApi.TZBBOXLIST();
        list.atzbsr = new TzJavaApi.TZBSERIAL[10];
        TzJavaApi.TzbListPort2(0, 0, "COM1", list);
        TzJavaApi.TzbQueryPort2(0, 0x10, "COM1", new TzJavaApi.TZBPORTNAME());
        TzJavaApi.TzbQueryPort2(0, 0, "COM1", new TzJavaApi.TZBPORT());

        // Boxes and entries.
        TzJavaApi.TzbListBox2(0, 0, 0, "COM1", serial, new TzJavaApi.TZBBOXCONFIG());
        TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
        TzJavaApi.TzbListBox2(0, 0, 0, "COM1", serial, data);
        TzJavaApi.TZBEXTMEM page = new TzJavaApi.TZBEXTMEM();
        page.abSignature = new byte[8];
        page.abData = new byte[32];
        TzJavaApi.TzbListBox2(0, 0, "COM1", serial, page);
        TzJavaApi.TzbQueryEntry2(1, 0, data);
        TzJavaApi.TzbQueryEntry2(1, 0, new TzJavaApi.TZBBOXENTRY());
        TzJavaApi.TzbQueryEntry2(1, 0, entry);

        // System, information and status.
        TzJavaApi.TzbQueryInfo2(0, 0x10, new TzJavaApi.TZBVERSION());
        TzJavaApi.TzbQueryInfo2(0, 0x14, new TzJavaApi.TZBVERSION());
        TzJavaApi.TzbQueryStatus2(1, 0, new TzJavaApi.TZBSTATUS());
        TzJavaApi.TzbQuerySystem2(1, 0, new TzJavaApi.TZBSYSTEM(), 0);
        TzJavaApi.TzbQuerySystem2(1, 0, entry, 0);

        // Memory.
        byte[] bytes = new byte[16];
        TzJavaApi.TzbReadMem(1, bytes, 16);
        TzJavaApi.TzbWriteMem(1, bytes, 16);

        // Network monitoring.
        TzJavaApi.TZMSERVER server = new TzJavaApi.TZMSERVER();
        server.tzbia = new TzJavaApi.TZBIPADDR();
        server.tzbia.aus = new short[8];
        TzJavaApi.TzmQueryNetServer(0, 0, server);
        TzJavaApi.TZMCLUSTERMAP map = new TzJavaApi.TZMCLUSTERMAP();
        map.abMap = new byte[4];
        TzJavaApi.TzmQueryNetServer(0, 0x10, map);
        TzJavaApi.TZMCLUSTERLIST clusters = new TzJavaApi.TZMCLUSTERLIST();
        clusters.atzmclu = new TzJavaApi.TZMCLUSTER[9];
        TzJavaApi.TzmQueryNetCluster(0, 0, 0, clusters);
        TzJavaApi.TzmQueryNetUser(0, 0, 0, 0, new TzJavaApi.TZMUSERLIST());
    }
}
