package com.morvane;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;

/**
 * Writes the larger results of the native library into the record objects in
 * Java. The native method checks the runtime's result, hands its buffer over
 * in one byte array (little-endian, the runtime's layout) and makes this one
 * call back, instead of one JNI call per field. The fields are written in the
 * order the native write-back used; the methods return false, before writing
 * anything, where the caller's objects do not hold the result, and the native
 * method then fails the call. An exception thrown here (a refused array
 * store, no memory) fails the call the same way.
 *
 * <p>The native side caches this class and its methods like the record
 * classes (weakly: the class loader stays collectable).
 */
final class TzResultDecoder {
    /** No instances. */
    private TzResultDecoder() {}

    /** Elements of the entry array that receives an entry table. */
    private static final int ENTRIES = 10;

    /**
     * An unsigned 32-bit value.
     *
     * @param b the result, little-endian
     * @param at offset of the value
     * @return the value, 0 to 0xFFFFFFFF
     */
    private static long u32(ByteBuffer b, int at) {
        return b.getInt(at) & 0xFFFFFFFFL;
    }

    /**
     * An entry table (TZBBOXDATA: header of 8 bytes, then 20 bytes per
     * entry; the native side checked that cEntry is at most ten and handed
     * over the header and the cEntry records). The array is replaced by a new
     * one of ten elements when it is null or shorter; null elements are
     * created.
     *
     * @param data the record to fill
     * @param table the result: the header and the entry records
     * @return true (a refused object throws)
     */
    static boolean entryTable(TzJavaApi.TZBBOXDATA data, ByteBuffer table) {
        table.order(ByteOrder.LITTLE_ENDIAN);
        data.flCtrl = u32(table, 0);
        data.usVersion = table.getShort(4);
        data.cEntry = table.getShort(6);
        int count = data.cEntry & 0xFFFF;
        TzJavaApi.TZBBOXENTRY[] array = data.atzbbxe;
        if (array == null || array.length < ENTRIES) {
            array = new TzJavaApi.TZBBOXENTRY[ENTRIES];
            data.atzbbxe = array;
        }
        for (int i = 0; i < count; i++) {
            TzJavaApi.TZBBOXENTRY entry = array[i];
            if (entry == null) {
                entry = new TzJavaApi.TZBBOXENTRY();
                array[i] = entry;  // an array of a subclass refuses it
            }
            int at = 8 + 20 * i;
            long codes = table.getLong(at);  // flCtrl, ulFirmCode
            long more = table.getLong(at + 8);  // ulUserCode, ulData1
            entry.flCtrl = codes & 0xFFFFFFFFL;
            entry.ulFirmCode = codes >>> 32;
            entry.ulUserCode = more & 0xFFFFFFFFL;
            entry.ulData1 = more >>> 32;
            entry.ulData2 = u32(table, at + 16);
        }
        return true;
    }

    /**
     * A cluster list (header of 12 bytes, then 24 bytes per cluster whose
     * name lies at an offset from the record's start). The native side
     * checked that cEntry is at most nine and that every name ends inside the
     * buffer. {@code array} is the cluster array the native method read; the
     * caller must have made elements 0 to cEntry - 1 (false otherwise).
     *
     * <p>A name of ASCII bytes is decoded here; any other name comes in
     * {@code names} at its index, made by the virtual machine from the
     * modified UTF-8 (null: nothing appended). A name is appended to the
     * StringBuffer held in szName (null: skipped), as the string-buffer
     * protocol does: a failed append is dropped and the write-back goes on.
     * With {@code appendNames} false no name is appended (the native side
     * reports why).
     *
     * @param list the record to fill
     * @param array the cluster array read from the record before the runtime call
     * @param names the names that are not ASCII at their indices, or null when there are none
     * @param appendNames whether the names are appended
     * @param result the runtime's whole result buffer
     * @return false, with nothing written, when an element is missing
     */
    static boolean clusterList(TzJavaApi.TZMCLUSTERLIST list, TzJavaApi.TZMCLUSTER[] array, String[] names,
                               boolean appendNames, ByteBuffer result) {
        result.order(ByteOrder.LITTLE_ENDIAN);
        int count = result.getShort(8) & 0xFFFF;
        if (array.length < count) return false;
        TzJavaApi.TZMCLUSTER[] clusters = new TzJavaApi.TZMCLUSTER[count];
        for (int i = 0; i < count; i++) {
            clusters[i] = array[i];
            if (clusters[i] == null) return false;
        }
        long listHead = result.getLong(0);  // ulCtrl, idUpdate
        int listCounts = result.getInt(8);  // cEntry, cSubsequent
        list.ulCtrl = listHead & 0xFFFFFFFFL;
        list.idUpdate = listHead >>> 32;
        list.cEntry = (short) listCounts;
        list.cSubsequent = (short) (listCounts >>> 16);
        int lastStart = -1;
        String text = null;
        for (int i = 0; i < count; i++) {
            TzJavaApi.TZMCLUSTER cluster = clusters[i];
            int at = 12 + 24 * i;
            long head = result.getLong(at);  // ulCtrl, name offset
            long codes = result.getLong(at + 8);  // ulFirmCode, ulUserCode
            long counts = result.getLong(at + 16);  // idCluster, cMaxUser, cFreeUser, cFreeUserTzNet
            cluster.ulCtrl = head & 0xFFFFFFFFL;
            if (appendNames) {
                int start = at + (int) (head >>> 32);
                if (start != lastStart) text = name(result, start, names, i);
                lastStart = start;
                StringBuffer buffer = cluster.szName;
                if (buffer != null && text != null) {
                    try {
                        buffer.append(text);
                    } catch (RuntimeException | Error dropped) {
                        // as the protocol: the append failed, the fields go on
                    }
                }
            }
            cluster.ulFirmCode = codes & 0xFFFFFFFFL;
            cluster.ulUserCode = codes >>> 32;
            cluster.idCluster = (short) counts;
            cluster.cMaxUser = (short) (counts >>> 16);
            cluster.cFreeUser = (short) (counts >>> 32);
            cluster.cFreeUserTzNet = (short) (counts >>> 48);
        }
        return true;
    }

    /**
     * The name of cluster {@code i} (a cluster whose name starts where the
     * one before it starts shares its string): the ASCII text decoded, or
     * the virtual machine's string.
     *
     * @param result the runtime's result buffer
     * @param start offset of the name
     * @param names the strings the virtual machine made, or null
     * @param i index of the cluster
     * @return the name, or null when there is none to append
     */
    private static String name(ByteBuffer result, int start, String[] names, int i) {
        int end = start;
        while (result.get(end) > 0) end++;  // ASCII bytes; stops at the zero or at the first other byte
        if (result.get(end) != 0) return names == null ? null : names[i];
        byte[] text = new byte[end - start];
        result.get(start, text);
        return new String(text, StandardCharsets.ISO_8859_1);
    }
}
