package com.morvane;

/**
 * A plain declaration of the Java API, as a Java program may bring it: the
 * record classes with their fields and no-argument constructors, the native
 * methods, and a static initialiser that only loads the library. No helper
 * class of the library's own jar is on the class path beside it. The Java
 * tests of the record natives run against this declaration as well as
 * against the library's jar, with the same results.
 */
public class TzJavaApi {
    static {
        System.loadLibrary("tezraljni64");
    }

    public static class TZBSERIAL {
        public long ulSerial;
        public short usMask;
        public short usReserved;

        public TZBSERIAL() {}
    }

    public static class TZBBOXENTRY {
        public long flCtrl;
        public long ulFirmCode;
        public long ulUserCode;
        public long ulData1;
        public long ulData2;

        public TZBBOXENTRY() {}
    }

    public static class TZBOPENENTRY {
        public long flCtrl;
        public long htzbsys;
        public long lPort;
        public StringBuffer pszPort;
        public TZBSERIAL tzbsr;
        public short usVersion;
        public short usEntry;
        public long ulFirmCode;
        public long ulUserCode;

        public TZBOPENENTRY() {}
    }

    public static class TZBBOXLIST {
        public long flCtrl;
        public short cBox;
        public short usReserved;
        public TZBSERIAL[] atzbsr;

        public TZBBOXLIST() {}
    }

    public static class TZBPORTNAME {
        public long flCtrl;
        public long lPort;
        public String pszPort;

        public TZBPORTNAME() {}
    }

    public static class TZBPORT {
        public long ulAddress;

        public TZBPORT() {}
    }

    public static class TZBBOXCONFIG {
        public long flCtrl;
        public short usVersion;
        public short usReserved;
        public long ulProgramCount;
        public long ulConfig;
        public short usExtMemSize;
        public short usAsicBuild;

        public TZBBOXCONFIG() {}
    }

    public static class TZBBOXDATA {
        public long flCtrl;
        public short usVersion;
        public short cEntry;
        public TZBBOXENTRY[] atzbbxe;

        public TZBBOXDATA() {}
    }

    public static class TZBEXTMEM {
        public short fsCtrl;
        public short iPage;
        public byte[] abSignature;
        public byte[] abData;

        public TZBEXTMEM() {}
    }

    public static class TZBVERSION {
        public short usVersion;
        public short usSubVersion;
        public short usBuild;
        public short usCount;
        public short usYear;
        public byte bMonth;
        public byte bDay;
        public long ulReserved1;

        public TZBVERSION() {}
    }

    public static class TZBSTATUS {
        public short usFlags;
        public short usDrvInt;

        public TZBSTATUS() {}
    }

    public static class TZBSYSTEM {
        public long flCtrl;
        public StringBuffer pszServerName;
        public short idNetUser;
        public short cMaxUser;
        public short cFreeUser;
        public short cbMaxData;
        public short cRefreshError;
        public short usReserved1;

        public TZBSYSTEM() {}
    }

    public static class TZBIPADDR {
        public short[] aus;

        public TZBIPADDR() {}
    }

    public static class TZMSERVER {
        public long ulCtrl;
        public StringBuffer pszName;
        public StringBuffer pszDescription;
        public TZBIPADDR tzbia;
        public long idUpdate;
        public short cAvailCluster;
        public short cUsedCluster;

        public TZMSERVER() {}
    }

    public static class TZMCLUSTERMAP {
        public long ulCtrl;
        public long idUpdate;
        public byte[] abMap;

        public TZMCLUSTERMAP() {}
    }

    public static class TZMCLUSTER {
        public long ulCtrl;
        public StringBuffer szName;
        public long ulFirmCode;
        public long ulUserCode;
        public long idCluster;
        public short cMaxUser;
        public short cFreeUser;
        public short cFreeUserTzNet;

        public TZMCLUSTER() {}
    }

    public static class TZMCLUSTERLIST {
        public long ulCtrl;
        public long idUpdate;
        public short cEntry;
        public short cSubsequent;
        public TZMCLUSTER[] atzmclu;

        public TZMCLUSTERLIST() {}
    }

    public static class TZMUSER {
        public TZMUSER() {}
    }

    public static class TZMUSERLIST {
        public long ulCtrl;
        public long idUpdate;

        public TZMUSERLIST() {}
    }

    public static class TZMUSERMAPLIST {
        public TZMUSERMAPLIST() {}
    }

    public static native int TezralJniGetVersionString(StringBuffer buffer);

    public static native int TzbOpen2(long a1, long control, String text, long a4, long a5, TZBOPENENTRY entry);
    public static native int TzbClose2(long htzbsys);
    public static native int TzbControlSystem2(long htzbsys, long a2, long a3, int a4);
    public static native boolean TzbIsComplete(long a1);
    public static native int TzbGetVersion2(long a1);
    public static native int TzbGetVersion3(long a1);
    public static native int TzbGetLastError();
    public static native int TzbSetLastError(long code);
    public static native int TzbApplicationInfo2();

    public static native int TzbEnumPorts2(long a1, long a2, StringBuffer buffer);
    public static native int TzbEnumServers2(long a1, StringBuffer buffer);
    public static native int TzbListPort2(long a1, long control, String port, TZBBOXLIST list);
    public static native int TzbQueryPort2(long a1, long control, String port, Object out);
    public static native int TzbSetPort2(long a1, long control, String port, byte[] data, int size);

    public static native long TzbListBox2(long a1, long control, long portRef, String port, TZBSERIAL serial,
                                          TZBBOXCONFIG config);
    public static native long TzbListBox2(long a1, long control, long portRef, String port, TZBSERIAL serial,
                                          TZBBOXDATA data);
    public static native long TzbListBox2(long a1, long control, String port, TZBSERIAL serial, TZBEXTMEM page);
    public static native long TzbQueryEntry2(long htzbsys, long control, TZBBOXDATA data);
    public static native long TzbQueryEntry2(long htzbsys, long control, TZBBOXENTRY entry);
    public static native long TzbQueryEntry2(long htzbsys, long control, TZBOPENENTRY entry);

    public static native int TzbQueryInfo2(long a1, long control, Object out);
    public static native int TzbQueryStatus2(long htzbsys, long control, TZBSTATUS status);
    public static native int TzbQuerySystem2(long htzbsys, long control, TZBSYSTEM system, int unused);
    public static native int TzbQuerySystem2(long htzbsys, long control, TZBOPENENTRY entry, int unused);
    public static native int TzbQuerySystem2(long htzbsys, long control, Object buffer, int unused);

    public static native long TzbAllocMem(long a1, long a2);
    public static native boolean TzbFreeMem(long handle);
    public static native long TzbReadMem(long handle, byte[] array, int size);
    public static native long TzbWriteMem(long handle, byte[] array, int size);

    public static native int TzmQueryNetServer(long a1, long control, TZMSERVER server);
    public static native int TzmQueryNetServer(long a1, long control, TZMCLUSTERMAP map);
    public static native int TzmQueryNetCluster(long a1, long control, int a3, TZMCLUSTERLIST list);
    public static native int TzmQueryNetCluster(long a1, long control, int a3, TZMUSERMAPLIST map);
    public static native int TzmQueryNetUser(long a1, long a2, int a3, int a4, TZMUSERLIST list);
}
