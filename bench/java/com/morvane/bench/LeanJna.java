package com.morvane.bench;

import com.morvane.TzJavaApi;
import com.sun.jna.Memory;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;

/**
 * The lean JNA idiom: one native buffer reused by every call, read back in
 * one bulk copy and decoded in Java into the same TzJavaApi objects the
 * library fills (null elements created, as the library does).
 */
final class LeanJna {
    private final Memory native_;
    private final byte[] bytes;
    private final ByteBuffer le;

    LeanJna(int size) {
        native_ = new Memory(size);
        bytes = new byte[size];
        le = ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN);
    }

    private void readBack(int size) {
        native_.read(0, bytes, 0, size);
    }

    private long u32(int offset) {
        return le.getInt(offset) & 0xFFFFFFFFL;
    }

    int listPort2(String port, TzJavaApi.TZBBOXLIST list) {
        int result = JnaRuntime.Lean.ordinal_38(0, 0, port, native_, 88);
        if (result == 0) return 0;
        readBack(88);
        list.flCtrl = u32(0);
        list.cBox = le.getShort(4);
        list.usReserved = le.getShort(6);
        for (int i = 0; i < Math.min(list.atzbsr.length, 10); i++) {
            if (list.atzbsr[i] == null) list.atzbsr[i] = new TzJavaApi.TZBSERIAL();
            TzJavaApi.TZBSERIAL serial = list.atzbsr[i];
            serial.ulSerial = u32(8 + 8 * i);
            serial.usMask = le.getShort(12 + 8 * i);
            serial.usReserved = le.getShort(14 + 8 * i);
        }
        return result;
    }

    long queryEntry2(TzJavaApi.TZBBOXDATA data) {
        int result = JnaRuntime.Lean.ordinal_47(1, 0x20, native_, 208);
        if (result == 0) return 0;
        readBack(208);
        data.flCtrl = u32(0);
        data.usVersion = le.getShort(4);
        data.cEntry = le.getShort(6);
        if (data.atzbbxe == null || data.atzbbxe.length < 10) data.atzbbxe = new TzJavaApi.TZBBOXENTRY[10];
        for (int i = 0; i < data.cEntry; i++) {
            if (data.atzbbxe[i] == null) data.atzbbxe[i] = new TzJavaApi.TZBBOXENTRY();
            TzJavaApi.TZBBOXENTRY entry = data.atzbbxe[i];
            int at = 8 + 20 * i;
            entry.flCtrl = u32(at);
            entry.ulFirmCode = u32(at + 4);
            entry.ulUserCode = u32(at + 8);
            entry.ulData1 = u32(at + 12);
            entry.ulData2 = u32(at + 16);
        }
        return result;
    }

    int queryNetCluster(TzJavaApi.TZMCLUSTERLIST list) {
        int result = JnaRuntime.Lean.TzmQueryNetCluster(0, 0x80000, 0, native_, 236);
        if (result == 0 || result > 236) return 0;
        readBack(236);
        list.ulCtrl = u32(0);
        list.idUpdate = u32(4);
        list.cEntry = le.getShort(8);
        list.cSubsequent = le.getShort(10);
        for (int i = 0; i < list.cEntry; i++) {
            TzJavaApi.TZMCLUSTER cluster = list.atzmclu[i];
            int at = 12 + 24 * i;
            int name = at + le.getInt(at + 4);
            int end = name;
            while (bytes[end] != 0) end++;
            cluster.ulCtrl = u32(at);
            cluster.ulFirmCode = u32(at + 8);
            cluster.ulUserCode = u32(at + 12);
            cluster.idCluster = le.getShort(at + 16);
            cluster.cMaxUser = le.getShort(at + 18);
            cluster.cFreeUser = le.getShort(at + 20);
            cluster.cFreeUserTzNet = le.getShort(at + 22);
            cluster.szName.append(new String(bytes, name, end - name, StandardCharsets.UTF_8));
        }
        return result;
    }

    int readMem(byte[] array, int size) {
        int result = JnaRuntime.Lean.ordinal_60(1, native_, size);
        native_.read(0, array, 0, size);
        return result;
    }

    int writeMem(byte[] array, int size) {
        native_.write(0, array, 0, size);
        return JnaRuntime.Lean.ordinal_59(1, native_, size);
    }
}
