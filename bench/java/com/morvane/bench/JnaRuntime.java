package com.morvane.bench;

import com.sun.jna.Library;
import com.sun.jna.Native;
import com.sun.jna.NativeLibrary;
import com.sun.jna.Pointer;
import com.sun.jna.Structure;

/**
 * The same runtime entries as a Java developer would reach them with JNA:
 * Structure classes for the records, an interface mapping and a direct
 * mapping; and the lean idiom (direct mapping with a Pointer to one reused
 * native buffer, read back in one bulk copy and decoded in Java, see
 * {@link LeanJna}). On Linux the ordinal entries are the symbols ordinal_n.
 */
final class JnaRuntime {
    private JnaRuntime() {}

    /** Path of the simulated TzWin64.dll, from the system property tz.runtime. */
    static String path() {
        return System.getProperty("tz.runtime", "TzWin64.dll");
    }

    @Structure.FieldOrder({"ulSerial", "usMask", "usReserved"})
    public static class Serial extends Structure {
        public int ulSerial;
        public short usMask;
        public short usReserved;
    }

    @Structure.FieldOrder({"flCtrl", "cBox", "usReserved", "atzbsr"})
    public static class BoxList extends Structure {
        public int flCtrl;
        public short cBox;
        public short usReserved;
        public Serial[] atzbsr = (Serial[]) new Serial().toArray(10);
    }

    @Structure.FieldOrder({"flCtrl", "ulFirmCode", "ulUserCode", "ulData1", "ulData2"})
    public static class BoxEntry extends Structure {
        public int flCtrl;
        public int ulFirmCode;
        public int ulUserCode;
        public int ulData1;
        public int ulData2;
    }

    @Structure.FieldOrder({"flCtrl", "usVersion", "cEntry", "atzbbxe"})
    public static class BoxData extends Structure {
        public int flCtrl;
        public short usVersion;
        public short cEntry;
        public BoxEntry[] atzbbxe = (BoxEntry[]) new BoxEntry().toArray(10);
    }

    @Structure.FieldOrder({"ulCtrl", "szName", "ulFirmCode", "ulUserCode", "idCluster", "cMaxUser", "cFreeUser",
                           "cFreeUserTzNet"})
    public static class Cluster extends Structure {
        public int ulCtrl;
        public int szName;  // offset of the name from the record's start
        public int ulFirmCode;
        public int ulUserCode;
        public short idCluster;
        public short cMaxUser;
        public short cFreeUser;
        public short cFreeUserTzNet;
    }

    @Structure.FieldOrder({"ulCtrl", "idUpdate", "cEntry", "cSubsequent", "atzmclu", "abRest"})
    public static class ClusterList extends Structure {
        public int ulCtrl;
        public int idUpdate;
        public short cEntry;
        public short cSubsequent;
        public Cluster[] atzmclu = (Cluster[]) new Cluster().toArray(9);
        public byte[] abRest = new byte[8];

        /** The name of cluster i, read from the result buffer. */
        String name(int i) {
            return getPointer().getString(12 + 24L * i + atzmclu[i].szName);
        }
    }

    /** Interface mapping. */
    interface Tz extends Library {
        int ordinal_33(int a1);

        int ordinal_38(int a1, int control, String port, BoxList list, int size);

        int ordinal_47(int htzbsys, int control, BoxData data, int size);

        int TzmQueryNetCluster(int a1, int control, int a3, ClusterList list, int size);

        int ordinal_60(int handle, byte[] buffer, int size);

        int ordinal_59(int handle, byte[] buffer, int size);
    }

    static Tz load() {
        return Native.load(path(), Tz.class);
    }

    /** Direct mapping. */
    static final class Direct {
        static {
            Native.register(NativeLibrary.getInstance(path()));
        }

        private Direct() {}

        static native int ordinal_33(int a1);

        static native int ordinal_38(int a1, int control, String port, BoxList list, int size);

        static native int ordinal_47(int htzbsys, int control, BoxData data, int size);

        static native int TzmQueryNetCluster(int a1, int control, int a3, ClusterList list, int size);

        static native int ordinal_60(int handle, byte[] buffer, int size);

        static native int ordinal_59(int handle, byte[] buffer, int size);
    }

    /** Direct mapping with native buffers. */
    static final class Lean {
        static {
            Native.register(NativeLibrary.getInstance(path()));
        }

        private Lean() {}

        static native int ordinal_38(int a1, int control, String port, Pointer list, int size);

        static native int ordinal_47(int htzbsys, int control, Pointer data, int size);

        static native int TzmQueryNetCluster(int a1, int control, int a3, Pointer list, int size);

        static native int ordinal_60(int handle, Pointer buffer, int size);

        static native int ordinal_59(int handle, Pointer buffer, int size);
    }
}
