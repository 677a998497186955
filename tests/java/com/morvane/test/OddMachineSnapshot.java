package com.morvane.test;

import com.morvane.samples.KeyInfo;

/**
 * Takes a snapshot ({@code KeyInfo --snapshot FILE}) of a machine whose
 * runtime, programmed through the probe face, reports what a key file cannot
 * hold as it is: texts with line breaks and blanks at their ends, a date out
 * of range, a port whose name becomes another's once cleaned, a repeated port
 * number, serial number 0 and a repeated serial, a key server named like a
 * port, a server name past its limit, a cluster name with a comma, a repeated
 * cluster, a cluster numbered out of order and one with more free users than
 * its maximum. Every call not programmed fails. The key report's snapshot
 * test then checks that the simulated runtime reads the file.
 *
 * <p>Usage: {@code OddMachineSnapshot FILE}; exits with the key report's
 * status.
 */
public final class OddMachineSnapshot {
    static final int LIST_PORT = 38;
    static final int QUERY_PORT = 42;
    static final int ENUM_PORTS = 48;
    static final int ENUM_SERVERS = 52;
    static final int QUERY_INFO = 61;
    static final int CLUSTER = 305;

    private OddMachineSnapshot() {}

    /**
     * Programs the runtime and takes the snapshot.
     *
     * @param args the snapshot's file
     */
    public static void main(String[] args) {
        Probe rt = Probe.main();
        rt.reset();
        // The description, then the version record.
        rt.setResult(QUERY_INFO, 1, 1);
        rt.setOutput(QUERY_INFO, 1, 2, Calls.ascii("Odd\nruntime \0"));
        byte[] version = new byte[16];
        Le.putU16(version, 0, 6);
        Le.putU16(version, 2, 70);
        Le.putU16(version, 4, 1);
        Le.putU16(version, 6, 2);
        version[10] = 13;  // month 13 of year 0
        version[11] = 40;
        rt.setResult(QUERY_INFO, 2, 16);
        rt.setOutput(QUERY_INFO, 2, 2, version);

        // Three ports: each is asked for by name, then for its address, then for its boxes.
        String[] ports = {"Dock\n1 \0", "Dock_1\0", "LPT\0"};
        long[] numbers = {1, 2, 1};
        rt.setResult(ENUM_PORTS, 0, ports.length);
        for (int i = 0; i < ports.length; i++) {
            rt.setOutput(ENUM_PORTS, i + 1, 2, Calls.ascii(ports[i]));
            rt.setResult(QUERY_PORT, 2 * i + 1, 48);
            rt.setOutput(QUERY_PORT, 2 * i + 1, 3, Le.record(48, 0x1, numbers[i]));
            rt.setResult(QUERY_PORT, 2 * i + 2, 16);
            rt.setOutput(QUERY_PORT, 2 * i + 2, 3, Le.record(16, 0x378));
        }
        // The first port's boxes: serial 0, then 500 twice.
        byte[] boxes = Le.record(88, 0, 3);
        Le.putU32(boxes, 16, 500);
        Le.putU32(boxes, 24, 500);
        rt.setResult(LIST_PORT, 1, 88);
        rt.setOutput(LIST_PORT, 1, 3, boxes);

        // Two key servers; the clusters of the second.
        rt.setResult(ENUM_SERVERS, 0, 2);
        rt.setOutput(ENUM_SERVERS, 1, 1, Calls.ascii("Dock_1\0"));
        rt.setOutput(ENUM_SERVERS, 2, 1, Calls.ascii("S".repeat(300) + "\0"));
        rt.setResult(CLUSTER, 0, 236);
        rt.setOutput(CLUSTER, 0, 3, clusters(new String[] {"A, B", "Dup", "C"}, new int[][] {
            // firm code, user code, id, maximum users, free users
            {1, 1, 1, 5, 2}, {1, 1, 2, 3, 3}, {2, 2, 7, 1, 3}}));

        System.exit(KeyInfo.run(new String[] {"--snapshot", args[0]}, System.out, System.err));
    }

    /** A cluster list of one answer: the records, then their names. */
    static byte[] clusters(String[] names, int[][] values) {
        byte[] list = new byte[236];
        Le.putU16(list, 8, names.length);
        int name = 12 + 24 * names.length;
        for (int i = 0; i < names.length; i++) {
            int start = 12 + 24 * i;
            Le.putU32(list, start + 4, name - start);
            Le.putU32(list, start + 8, values[i][0]);
            Le.putU32(list, start + 12, values[i][1]);
            Le.putU16(list, start + 16, values[i][2]);
            Le.putU16(list, start + 18, values[i][3]);
            Le.putU16(list, start + 20, values[i][4]);
            Le.putU16(list, start + 22, values[i][4]);
            byte[] text = Calls.ascii(names[i]);
            System.arraycopy(text, 0, list, name, text.length);
            name += text.length + 1;
        }
        return list;
    }
}
