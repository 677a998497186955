package com.morvane;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;

/**
 * The record calls whose results have many fields (the box list, the entry
 * tables, the cluster list), written into the record objects here in Java.
 * The native side calls the runtime, makes every check that refuses a result
 * before anything is written, and copies the runtime's buffer into the
 * calling thread's bytes in one piece; the fields are then written in the
 * order and with the conversions of the library's JNI write-back, which
 * serves a declaration of the Java API that has no such class. A failure
 * gives the result 0, with the runtime's last error set by the native side
 * or, for what Java refuses here (null records, missing elements, a refused
 * array store, no memory), to 4 as the JNI write-back sets it.
 */
final class TzResults {
    /** No instances. */
    private TzResults() {}

    private static final int BOXES = 10;
    private static final int ENTRIES = 10;
    private static final int INVALID_PARAMETER = 4;

    // The bytes one call of a thread copies the runtime's result into (calls
    // do not nest), read as little-endian numbers through the buffer over
    // them. Only objects of system classes are kept per thread, so that no
    // thread holds on to a class of this loader, which must stay collectable.
    private static final ThreadLocal<ByteBuffer> BYTES =
            ThreadLocal.withInitial(() -> ByteBuffer.wrap(new byte[256]).order(ByteOrder.LITTLE_ENDIAN));

    // The native side: the runtime's result or 0 (the last error set), the
    // result's bytes in the array on success.
    private static native int listPort2(long a1, long control, String port, byte[] result);

    private static native long listBoxTable(long a1, long control, long portRef, String port, long serial,
                                            short mask, short reserved, byte[] result);

    private static native long queryEntryTable(long htzbsys, long control, byte[] result);

    private static native int queryNetCluster(long a1, long control, int a3, byte[] result);

    // The virtual machine's string of the modified UTF-8 text at start, or null.
    private static native String modifiedUtf8(byte[] bytes, int start);

    /** A call refused for what Java handed in: last error 4, result 0. */
    private static int fail() {
        TzJavaApi.TzbSetLastError(INVALID_PARAMETER);
        return 0;
    }

    private static long u32(ByteBuffer b, int at) {
        return b.getInt(at) & 0xFFFFFFFFL;
    }

    private static long u64(ByteBuffer b, int at) {
        return b.getLong(at);
    }

    /**
     * The box list: the header, then serial records 0 to 9 into the elements
     * of the array (at most ten of them), null elements created.
     */
    static int listPort2(long a1, long control, String port, TzJavaApi.TZBBOXLIST list) {
        if (list == null) return fail();
        TzJavaApi.TZBSERIAL[] serials = list.atzbsr;
        if (serials == null) return fail();
        ByteBuffer b = BYTES.get();
        int result = listPort2(a1, control, port, b.array());
        if (result == 0) return 0;
        long head = u64(b, 0);  // flCtrl, cBox, usReserved
        list.flCtrl = head & 0xFFFFFFFFL;
        list.cBox = (short) (head >>> 32);
        list.usReserved = (short) (head >>> 48);
        int count = Math.min(serials.length, BOXES);
        for (int i = 0; i < count; i++) {
            TzJavaApi.TZBSERIAL serial = serials[i];
            if (serial == null) {
                try {
                    serial = new TzJavaApi.TZBSERIAL();
                    serials[i] = serial;  // an array of a subclass refuses it
                } catch (ArrayStoreException | OutOfMemoryError refused) {
                    return fail();
                }
            }
            long record = u64(b, 8 + 8 * i);
            serial.ulSerial = record & 0xFFFFFFFFL;
            serial.usMask = (short) (record >>> 32);
            serial.usReserved = (short) (record >>> 48);
        }
        return result;
    }

    /** The entry table of a key named by port and serial. */
    static long listBoxTable(long a1, long control, long portRef, String port, TzJavaApi.TZBSERIAL serial,
                             TzJavaApi.TZBBOXDATA data) {
        if (serial == null || data == null) return fail();
        ByteBuffer b = BYTES.get();
        long result = listBoxTable(a1, control, portRef, port, serial.ulSerial, serial.usMask, serial.usReserved,
                b.array());
        return result == 0 ? 0 : entryTable(result, data, b);
    }

    /** The entry table behind a subsystem handle. */
    static long queryEntryTable(long htzbsys, long control, TzJavaApi.TZBBOXDATA data) {
        if (data == null) return fail();
        ByteBuffer b = BYTES.get();
        long result = queryEntryTable(htzbsys, control, b.array());
        return result == 0 ? 0 : entryTable(result, data, b);
    }

    /**
     * An entry table (header of 8 bytes, then 20 bytes per entry; the native
     * side checked that cEntry is at most ten). The array is replaced by a
     * new one of ten elements when it is null or shorter; null elements are
     * created.
     */
    private static long entryTable(long result, TzJavaApi.TZBBOXDATA data, ByteBuffer b) {
        long head = u64(b, 0);  // flCtrl, usVersion, cEntry
        data.flCtrl = head & 0xFFFFFFFFL;
        data.usVersion = (short) (head >>> 32);
        data.cEntry = (short) (head >>> 48);
        int count = (int) (head >>> 48);
        try {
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
                long codes = u64(b, at);  // flCtrl, ulFirmCode
                long more = u64(b, at + 8);  // ulUserCode, ulData1
                entry.flCtrl = codes & 0xFFFFFFFFL;
                entry.ulFirmCode = codes >>> 32;
                entry.ulUserCode = more & 0xFFFFFFFFL;
                entry.ulData1 = more >>> 32;
                entry.ulData2 = u32(b, at + 16);
            }
        } catch (ArrayStoreException | OutOfMemoryError refused) {
            return fail();
        }
        return result;
    }

    /**
     * The cluster list (header of 12 bytes, then 24 bytes per cluster whose
     * name lies at an offset from the record's start; the native side checked
     * the count and that every name ends inside the buffer, and set last
     * error 9). The caller must have made elements 0 to cEntry - 1: if not,
     * nothing is written. A name is appended to the StringBuffer held in
     * szName (null: skipped); a failed append is dropped and the fields go
     * on.
     */
    static int queryNetCluster(long a1, long control, int a3, TzJavaApi.TZMCLUSTERLIST list) {
        if (list == null) return fail();
        TzJavaApi.TZMCLUSTER[] array = list.atzmclu;
        if (array == null) return fail();
        ByteBuffer b = BYTES.get();
        int result = queryNetCluster(a1, control, a3, b.array());
        if (result == 0) return 0;
        int count = b.getShort(8) & 0xFFFF;
        if (array.length < count) return fail();
        // The elements, held from their check to the write.
        TzJavaApi.TZMCLUSTER[] clusters = new TzJavaApi.TZMCLUSTER[count];
        for (int i = 0; i < count; i++) {
            clusters[i] = array[i];
            if (clusters[i] == null) return fail();
        }
        long listHead = u64(b, 0);  // ulCtrl, idUpdate
        int listCounts = b.getInt(8);  // cEntry, cSubsequent
        list.ulCtrl = listHead & 0xFFFFFFFFL;
        list.idUpdate = listHead >>> 32;
        list.cEntry = (short) listCounts;
        list.cSubsequent = (short) (listCounts >>> 16);
        int lastStart = -1;
        String text = null;
        for (int i = 0; i < count; i++) {
            TzJavaApi.TZMCLUSTER cluster = clusters[i];
            int at = 12 + 24 * i;
            long head = u64(b, at);  // ulCtrl, name offset
            long codes = u64(b, at + 8);  // ulFirmCode, ulUserCode
            long counts = u64(b, at + 16);  // idCluster, cMaxUser, cFreeUser, cFreeUserTzNet
            cluster.ulCtrl = head & 0xFFFFFFFFL;
            int start = at + (int) (head >>> 32);
            if (start != lastStart) text = name(b.array(), start);
            lastStart = start;
            StringBuffer buffer = cluster.szName;
            if (buffer != null && text != null) {
                try {
                    buffer.append(text);
                } catch (RuntimeException | OutOfMemoryError dropped) {
                    // as a failed append of the JNI write-back: the fields go on
                }
            }
            cluster.ulFirmCode = codes & 0xFFFFFFFFL;
            cluster.ulUserCode = codes >>> 32;
            cluster.idCluster = counts & 0xFFFF;
            cluster.cMaxUser = (short) (counts >>> 16);
            cluster.cFreeUser = (short) (counts >>> 32);
            cluster.cFreeUserTzNet = (short) (counts >>> 48);
        }
        return result;
    }

    /**
     * The name at {@code start}: its ASCII bytes decoded here (the same
     * string as the virtual machine's modified UTF-8 makes of them), or the
     * virtual machine's own string for any other name (null when it could not
     * make one: nothing is appended then).
     */
    private static String name(byte[] b, int start) {
        int end = start;
        while (b[end] > 0) end++;  // stops at the zero or at the first byte above 0x7F
        if (b[end] != 0) return modifiedUtf8(b, start);
        return new String(b, start, end - start, StandardCharsets.ISO_8859_1);
    }
}
