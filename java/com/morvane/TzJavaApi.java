package com.morvane;

/**
 * Native methods of the Tezral hardware-key runtime ("TzWin64.dll") and the
 * record classes they exchange.
 *
 * <p>All methods are static and served by the native library tezraljni64,
 * which loads the runtime on first use. (The box list, the entry tables and
 * the cluster list are written into their records here in Java, from the
 * result the library copies out in one piece; a declaration of these
 * classes of a program's own, with every method native, gets the same
 * results from the library's JNI write-back.) Each method copies the arguments and
 * record fields it needs into native form, calls one runtime function and,
 * when the runtime reports success (a non-zero result), copies the results
 * back into the record objects, arrays and string buffers it was given. The
 * result of a method is the runtime's result; 0 means failure for every
 * method that fills records, and {@link #TzbGetLastError()} tells the reason
 * (128: the runtime cannot be loaded, 9: an entry or form is missing, 4: an
 * argument does not fit the form). No method throws an exception of its own.
 *
 * <p>Numbers: a native unsigned 32-bit value (handle, control flags, code,
 * serial number) travels in a Java {@code long}; Java to native takes the low
 * 32 bits, native to Java gives a value from 0 to 0xFFFFFFFF. Fields whose
 * name begins with "l" hold signed 32-bit values and are sign-extended. A
 * native 16-bit value travels in a {@code short}, an 8-bit value in a
 * {@code byte}, bit for bit. Counts and sizes passed in are {@code int}.
 *
 * <p>Texts: a {@code String} argument reaches the runtime as its modified
 * UTF-8 text, {@code null} as a null pointer. Texts from the runtime are
 * appended to {@code StringBuffer} arguments or fields.
 *
 * <p>Threads: every method may be called from any thread, at the same
 * time as others. The runtime's last error is the calling thread's, as
 * Windows keeps a thread's last error: {@link #TzbGetLastError()} tells the
 * reason of the calling thread's own last call, and what other threads call
 * in between does not change it (the simulated runtime keeps it per thread
 * too). The library's own findings, 128 (the runtime cannot be loaded) and 9
 * (the entry last looked up is missing), concern the runtime rather than a
 * call and are reported to every thread. Record objects, arrays and string
 * buffers handed to a call must not be changed by another thread during it.
 *
 * <p>Choices made where the native side leaves a Java type open:
 * {@link TZMCLUSTER#idCluster} is a {@code long} holding the 16-bit value
 * from 0 to 65535, the type the library looks the field up with first (a
 * declaration with a {@code short} field is served too, bit for bit);
 * {@link TZMUSER} and {@link TZMUSERMAPLIST} declare no fields, since
 * the runtime's user records and user map are not delivered to Java; the
 * allocation arguments of {@link #TzbAllocMem(long, long)} and the handle of
 * {@link #TzbFreeMem(long)} are {@code long}, like every other 32-bit value.
 */
public class TzJavaApi {
    static {
        NativeLibrary.load();
    }

    // ---------------------------------------------------------------------
    // Shared records

    /** Serial record of a hardware key (native TZBSERIAL, 8 bytes). */
    public static class TZBSERIAL {
        /** Serial number of the key, unsigned 32 bits. */
        public long ulSerial;
        /** Mask of the key's serial number, 16 bits. */
        public short usMask;
        /** Reserved, 16 bits. */
        public short usReserved;

        /** Creates a record with all fields zero. */
        public TZBSERIAL() {}
    }

    /** One entry of a key's entry table (native TZBBOXENTRY, 20 bytes). */
    public static class TZBBOXENTRY {
        /** Control flags of the entry, unsigned 32 bits. */
        public long flCtrl;
        /** Firm code of the entry, unsigned 32 bits. */
        public long ulFirmCode;
        /** User code of the entry, unsigned 32 bits. */
        public long ulUserCode;
        /** First data value of the entry, unsigned 32 bits. */
        public long ulData1;
        /** Second data value of the entry, unsigned 32 bits. */
        public long ulData2;

        /** Creates a record with all fields zero. */
        public TZBBOXENTRY() {}
    }

    /** Description of an entry to open or of an opened entry (native TZBOPENENTRY, 48 bytes). */
    public static class TZBOPENENTRY {
        /** Control flags, unsigned 32 bits. */
        public long flCtrl;
        /** Subsystem handle, unsigned 32 bits. */
        public long htzbsys;
        /** Port number, signed 32 bits. */
        public long lPort;
        /** Receives the port text of an opened entry; never read when opening. */
        public StringBuffer pszPort;
        /** Serial record of the key. */
        public TZBSERIAL tzbsr;
        /** Version of the entry, 16 bits. */
        public short usVersion;
        /** Entry number, 16 bits. */
        public short usEntry;
        /** Firm code, unsigned 32 bits. */
        public long ulFirmCode;
        /** User code, unsigned 32 bits. */
        public long ulUserCode;

        /** Creates a record with all fields zero or null. */
        public TZBOPENENTRY() {}
    }

    // ---------------------------------------------------------------------
    // Ports and servers

    /** The keys found on a port (native result of 88 bytes, at most ten keys). */
    public static class TZBBOXLIST {
        /** Control flags, unsigned 32 bits. */
        public long flCtrl;
        /** Number of keys found, 16 bits. */
        public short cBox;
        /** Reserved, 16 bits. */
        public short usReserved;
        /**
         * Receives the serial records of the keys; null elements are replaced
         * by new records.
         */
        public TZBSERIAL[] atzbsr;

        /** Creates a record with all fields zero or null. */
        public TZBBOXLIST() {}
    }

    /** A port given by name (native result of 48 bytes). */
    public static class TZBPORTNAME {
        /** Control flags, unsigned 32 bits. */
        public long flCtrl;
        /** Port number, signed 32 bits. */
        public long lPort;
        /** The port's name as the runtime reports it. */
        public String pszPort;

        /** Creates a record with all fields zero or null. */
        public TZBPORTNAME() {}
    }

    /** A port given by address (native result of 16 bytes). */
    public static class TZBPORT {
        /** Address of the port, unsigned 32 bits. */
        public long ulAddress;

        /** Creates a record with all fields zero. */
        public TZBPORT() {}
    }

    // ---------------------------------------------------------------------
    // Boxes and entries

    /** Configuration of a key (native result of 20 bytes). */
    public static class TZBBOXCONFIG {
        /** Control flags, unsigned 32 bits. */
        public long flCtrl;
        /** Version of the key, 16 bits. */
        public short usVersion;
        /** Reserved, 16 bits. */
        public short usReserved;
        /** Program count, unsigned 32 bits. */
        public long ulProgramCount;
        /** Configuration bits, unsigned 32 bits. */
        public long ulConfig;
        /** Size of the extended memory, 16 bits. */
        public short usExtMemSize;
        /** Build of the key's chip, 16 bits. */
        public short usAsicBuild;

        /** Creates a record with all fields zero. */
        public TZBBOXCONFIG() {}
    }

    /** Entry table of a key (native result of 208 bytes, at most ten entries). */
    public static class TZBBOXDATA {
        /** Control flags, unsigned 32 bits. */
        public long flCtrl;
        /** Version of the table, 16 bits. */
        public short usVersion;
        /** Number of entries delivered, 16 bits. */
        public short cEntry;
        /**
         * Receives the entries; replaced by a new array of ten when null or
         * shorter than ten.
         */
        public TZBBOXENTRY[] atzbbxe;

        /** Creates a record with all fields zero or null. */
        public TZBBOXDATA() {}
    }

    /** One page of a key's extended memory (native record of 44 bytes, both directions). */
    public static class TZBEXTMEM {
        /** Control flags, 16 bits. */
        public short fsCtrl;
        /** Page number, 16 bits. */
        public short iPage;
        /** Signature of the page: the first 8 elements are used. */
        public byte[] abSignature;
        /** Data of the page: the first 32 elements are used. */
        public byte[] abData;

        /** Creates a record with all fields zero or null. */
        public TZBEXTMEM() {}
    }

    // ---------------------------------------------------------------------
    // System, information and status

    /** A version record (native record of 16 bytes). */
    public static class TZBVERSION {
        /** Major version, 16 bits. */
        public short usVersion;
        /** Minor version, 16 bits. */
        public short usSubVersion;
        /** Build number, 16 bits. */
        public short usBuild;
        /** Count, 16 bits. */
        public short usCount;
        /** Year of the version, 16 bits. */
        public short usYear;
        /** Month of the version, 1 to 12. */
        public byte bMonth;
        /** Day of the version, 1 to 31. */
        public byte bDay;
        /** Reserved, unsigned 32 bits. */
        public long ulReserved1;

        /** Creates a record with all fields zero. */
        public TZBVERSION() {}
    }

    /** Status of a subsystem (native record of 4 bytes). */
    public static class TZBSTATUS {
        /** Status flags, 16 bits. */
        public short usFlags;
        /** Driver interface value, 16 bits. */
        public short usDrvInt;

        /** Creates a record with all fields zero. */
        public TZBSTATUS() {}
    }

    /** Description of a subsystem (native result of 64 bytes). */
    public static class TZBSYSTEM {
        /** Control flags, unsigned 32 bits. */
        public long flCtrl;
        /** Receives the server name; appended to what it holds. */
        public StringBuffer pszServerName;
        /** Network user id, 16 bits. */
        public short idNetUser;
        /** Maximum number of users, 16 bits. */
        public short cMaxUser;
        /** Number of free users, 16 bits. */
        public short cFreeUser;
        /** Maximum data size, 16 bits. */
        public short cbMaxData;
        /** Number of refresh errors, 16 bits. */
        public short cRefreshError;
        /** Reserved, 16 bits. */
        public short usReserved1;

        /** Creates a record with all fields zero or null. */
        public TZBSYSTEM() {}
    }

    // ---------------------------------------------------------------------
    // Network monitoring

    /** A network address: eight 16-bit words. */
    public static class TZBIPADDR {
        /** Receives the eight address words in order; needs at least eight elements. */
        public short[] aus;

        /** Creates a record with a null array. */
        public TZBIPADDR() {}
    }

    /** State of a key server (native result of 548 bytes). */
    public static class TZMSERVER {
        /** Control flags, unsigned 32 bits. */
        public long ulCtrl;
        /** Receives the server's name; appended to what it holds. */
        public StringBuffer pszName;
        /** Receives the server's description; appended to what it holds. */
        public StringBuffer pszDescription;
        /** Receives the server's network address. */
        public TZBIPADDR tzbia;
        /** Update counter, unsigned 32 bits. */
        public long idUpdate;
        /** Number of clusters available, 16 bits. */
        public short cAvailCluster;
        /** Number of clusters in use, 16 bits. */
        public short cUsedCluster;

        /** Creates a record with all fields zero or null. */
        public TZMSERVER() {}
    }

    /** Cluster map of a key server (native result of 212 bytes). */
    public static class TZMCLUSTERMAP {
        /** Control flags, unsigned 32 bits. */
        public long ulCtrl;
        /** Update counter, unsigned 32 bits. */
        public long idUpdate;
        /** Receives the cluster map in its first four elements. */
        public byte[] abMap;

        /** Creates a record with all fields zero or null. */
        public TZMCLUSTERMAP() {}
    }

    /** One cluster of a key server (native record of 24 bytes). */
    public static class TZMCLUSTER {
        /** Control flags, unsigned 32 bits. */
        public long ulCtrl;
        /** Receives the cluster's name; appended to what it holds. */
        public StringBuffer szName;
        /** Firm code, unsigned 32 bits. */
        public long ulFirmCode;
        /** User code, unsigned 32 bits. */
        public long ulUserCode;
        /**
         * Cluster identifier: the native value has 16 bits and arrives
         * zero-extended, from 0 to 65535 (a {@code long}, as declarations of
         * this class that programs were compiled against have it).
         */
        public long idCluster;
        /** Maximum number of users, 16 bits. */
        public short cMaxUser;
        /** Number of free users, 16 bits. */
        public short cFreeUser;
        /** Number of free users of the network service, 16 bits. */
        public short cFreeUserTzNet;

        /** Creates a record with all fields zero or null. */
        public TZMCLUSTER() {}
    }

    /** Cluster list of a key server (native result of 236 bytes). */
    public static class TZMCLUSTERLIST {
        /** Control flags, unsigned 32 bits. */
        public long ulCtrl;
        /** Update counter, unsigned 32 bits. */
        public long idUpdate;
        /** Number of clusters delivered, 16 bits. */
        public short cEntry;
        /** Number of further clusters, 16 bits. */
        public short cSubsequent;
        /** Receives the clusters; the caller creates the elements. */
        public TZMCLUSTER[] atzmclu;

        /** Creates a record with all fields zero or null. */
        public TZMCLUSTERLIST() {}
    }

    /**
     * One user of a key server. The runtime's user records are not delivered
     * to Java, so this class declares no fields; it exists so that
     * {@link TZMUSERLIST} can name its element type.
     */
    public static class TZMUSER {
        /** Creates a record. */
        public TZMUSER() {}
    }

    /** User list of a key server (native result of 284 bytes). */
    public static class TZMUSERLIST {
        /** Control flags, unsigned 32 bits. */
        public long ulCtrl;
        /** Update counter, unsigned 32 bits. */
        public long idUpdate;
        /** User records; not filled (the runtime's user records are not delivered). */
        public TZMUSER[] atzmuser;

        /** Creates a record with all fields zero or null. */
        public TZMUSERLIST() {}
    }

    /**
     * User map of a key server. The runtime's user map is not delivered to
     * Java, so this class declares no fields; it selects the user-map form of
     * {@link #TzmQueryNetCluster(long, long, int, TZMUSERMAPLIST)}.
     */
    public static class TZMUSERMAPLIST {
        /** Creates a record. */
        public TZMUSERMAPLIST() {}
    }

    // ---------------------------------------------------------------------
    // Version of this library

    /**
     * Appends this library's version text, "Version 6.71 of October 27, 2025",
     * to a string buffer.
     *
     * @param buffer receives the text after what it holds; may be null
     * @return the length of the version text in bytes (32), in every case
     */
    public static native int TezralJniGetVersionString(StringBuffer buffer);

    // ---------------------------------------------------------------------
    // Subsystems, errors and versions

    /**
     * Opens a subsystem handle.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param control control flags, low 32 bits; bit 0x10 hands the runtime
     *     {@code entry}
     * @param text text argument, or null
     * @param a4 fourth runtime argument, low 32 bits
     * @param a5 fifth runtime argument, low 32 bits
     * @param entry the entry to open; read only when bit 0x10 is set (its
     *     {@code pszPort} is never read), and then required
     * @return the runtime's result (the handle), or 0 with last error 4 when
     *     bit 0x10 is set and {@code entry} is null
     */
    public static native int TzbOpen2(long a1, long control, String text, long a4, long a5, TZBOPENENTRY entry);

    /**
     * Closes a subsystem handle.
     *
     * @param htzbsys the handle, low 32 bits
     * @return the runtime's result
     */
    public static native int TzbClose2(long htzbsys);

    /**
     * Sends a control request to a subsystem.
     *
     * @param htzbsys the handle, low 32 bits
     * @param a2 the request, low 32 bits
     * @param a3 the request's value: all 64 bits are handed to the runtime by
     *     address; what the runtime leaves there is discarded
     * @param a4 fourth runtime argument
     * @return the runtime's result
     */
    public static native int TzbControlSystem2(long htzbsys, long a2, long a3, int a4);

    /**
     * Asks whether something is complete.
     *
     * @param a1 the runtime argument, low 32 bits
     * @return true when the runtime's result is non-zero
     */
    public static native boolean TzbIsComplete(long a1);

    /**
     * Reads a runtime version.
     *
     * @param a1 the runtime argument, low 32 bits
     * @return the runtime's result
     */
    public static native int TzbGetVersion2(long a1);

    /**
     * Reads a runtime version (third form).
     *
     * @param a1 the runtime argument, low 32 bits
     * @return the runtime's result
     */
    public static native int TzbGetVersion3(long a1);

    /**
     * Reads the runtime's last-error code.
     *
     * @return 128 when the runtime cannot be loaded, 9 when the last entry
     *     asked for is missing, otherwise the runtime's code
     */
    public static native int TzbGetLastError();

    /**
     * Sets the runtime's last-error code.
     *
     * @param code the code, low 32 bits
     * @return the runtime's result
     */
    public static native int TzbSetLastError(long code);

    /**
     * Application information: not supported; sets the runtime's last error
     * to 9.
     *
     * @return 0
     */
    public static native int TzbApplicationInfo2();

    // ---------------------------------------------------------------------
    // Ports and servers

    /**
     * Enumerates the ports.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param a2 second runtime argument, low 32 bits
     * @param buffer in: text for the runtime; out: cleared, then receives the
     *     runtime's text on success; may be null
     * @return the runtime's result
     */
    public static native int TzbEnumPorts2(long a1, long a2, StringBuffer buffer);

    /**
     * Enumerates the key servers.
     *
     * @param a1 the runtime argument, low 32 bits
     * @param buffer in: text for the runtime; out: cleared, then receives the
     *     runtime's text on success; may be null
     * @return the runtime's result
     */
    public static native int TzbEnumServers2(long a1, StringBuffer buffer);

    /**
     * Lists the keys on a port.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param control control flags; only bits 0x1 and 0x8 reach the runtime
     * @param port the port's name, or null
     * @param list receives the list on success
     * @return the runtime's result
     */
    public static int TzbListPort2(long a1, long control, String port, TZBBOXLIST list) {
        return TzResults.listPort2(a1, control, port, list);
    }

    /**
     * Queries one port.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param control control flags: bit 0x10 the port-name form ({@code out}
     *     is a {@link TZBPORTNAME}), else bit 0x20 the text form ({@code out}
     *     is a {@code StringBuffer}), else the address form ({@code out} is a
     *     {@link TZBPORT})
     * @param port the port's name, or null
     * @param out receives the result on success
     * @return the runtime's result
     */
    public static native int TzbQueryPort2(long a1, long control, String port, Object out);

    /**
     * Configures a port.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param control control flags; only bits 0x1 and 0x8 reach the runtime
     * @param port the port's name, or null
     * @param data the configuration bytes
     * @param size number of bytes of {@code data} handed to the runtime
     * @return the runtime's result
     */
    public static native int TzbSetPort2(long a1, long control, String port, byte[] data, int size);

    // ---------------------------------------------------------------------
    // Boxes and entries

    /**
     * Reads the configuration of a key.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param control control flags; bit 0x8 names the port by number
     * @param portRef the port number (low 16 bits) when bit 0x8 is set
     * @param port the port's name when bit 0x8 is clear, or null
     * @param serial the key's serial record
     * @param config receives the configuration on success
     * @return the runtime's result, sign-extended
     */
    public static native long TzbListBox2(long a1, long control, long portRef, String port, TZBSERIAL serial,
                                          TZBBOXCONFIG config);

    /**
     * Reads the entry table of a key.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param control control flags; bit 0x8 names the port by number
     * @param portRef the port number (low 16 bits) when bit 0x8 is set
     * @param port the port's name when bit 0x8 is clear, or null
     * @param serial the key's serial record
     * @param data receives the entry table on success
     * @return the runtime's result, sign-extended
     */
    public static long TzbListBox2(long a1, long control, long portRef, String port, TZBSERIAL serial,
                                   TZBBOXDATA data) {
        return TzResults.listBoxTable(a1, control, portRef, port, serial, data);
    }

    /**
     * Reads one page of a key's extended memory.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param control control flags, low 32 bits
     * @param port the port's name (at most 63 bytes are used), or null
     * @param serial the key's serial record
     * @param page in: the page to read ({@code fsCtrl}, {@code iPage}); out:
     *     the page on success
     * @return the runtime's result, sign-extended
     */
    public static native long TzbListBox2(long a1, long control, String port, TZBSERIAL serial, TZBEXTMEM page);

    /**
     * Reads the entry table behind a subsystem handle.
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits
     * @param data receives the entry table on success
     * @return the runtime's result, sign-extended; 0 with last error 12 when
     *     the table does not fit
     */
    public static long TzbQueryEntry2(long htzbsys, long control, TZBBOXDATA data) {
        return TzResults.queryEntryTable(htzbsys, control, data);
    }

    /**
     * Reads one entry behind a subsystem handle.
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits
     * @param entry receives the entry on success
     * @return the runtime's result, sign-extended
     */
    public static native long TzbQueryEntry2(long htzbsys, long control, TZBBOXENTRY entry);

    /**
     * Reads the description of the entry opened by a subsystem handle.
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits
     * @param entry receives the description on success ({@code pszPort} is
     *     cleared, then receives the port text)
     * @return the runtime's result, sign-extended
     */
    public static native long TzbQueryEntry2(long htzbsys, long control, TZBOPENENTRY entry);

    // ---------------------------------------------------------------------
    // System, information and status

    /**
     * Reads information about the runtime or this library.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param control control flags: bit 0x4 this library's version (with bit
     *     0x10, into a {@link TZBVERSION}); else bit 0x10 the runtime's version
     *     record ({@code out} is a {@link TZBVERSION}); else the text form
     *     ({@code out} is a {@code StringBuffer})
     * @param out receives the result on success
     * @return the runtime's result; 16 for this library's version
     */
    public static native int TzbQueryInfo2(long a1, long control, Object out);

    /**
     * Reads the status of a subsystem.
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits
     * @param status receives the status on success
     * @return the runtime's result
     */
    public static native int TzbQueryStatus2(long htzbsys, long control, TZBSTATUS status);

    /**
     * Reads the description of a subsystem.
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits
     * @param system receives the description on success
     * @param unused not used
     * @return the runtime's result
     */
    public static native int TzbQuerySystem2(long htzbsys, long control, TZBSYSTEM system, int unused);

    /**
     * Reads the description of the entry a subsystem has opened.
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits
     * @param entry receives the description on success (the port text is
     *     appended to {@code pszPort})
     * @param unused not used
     * @return the runtime's result
     */
    public static native int TzbQuerySystem2(long htzbsys, long control, TZBOPENENTRY entry, int unused);

    /**
     * Reads the description of a subsystem as text.
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits
     * @param buffer a {@code StringBuffer}; in: text for the runtime; out:
     *     cleared, then receives the runtime's text on success
     * @param unused not used
     * @return the runtime's result
     */
    public static native int TzbQuerySystem2(long htzbsys, long control, Object buffer, int unused);

    // ---------------------------------------------------------------------
    // Memory handles

    /**
     * Allocates a block of the runtime's memory.
     *
     * @param a1 first allocation argument, low 32 bits
     * @param a2 second allocation argument, low 32 bits
     * @return the memory handle, from 0 to 0xFFFFFFFF; 0 when nothing was
     *     allocated
     */
    public static native long TzbAllocMem(long a1, long a2);

    /**
     * Frees a block of the runtime's memory.
     *
     * @param handle the memory handle, low 32 bits
     * @return true when the runtime's result is non-zero
     */
    public static native boolean TzbFreeMem(long handle);

    /**
     * Reads bytes of a block of the runtime's memory.
     *
     * @param handle the memory handle, low 32 bits
     * @param array receives {@code size} bytes from element 0
     * @param size number of bytes
     * @return the runtime's result, sign-extended
     */
    public static native long TzbReadMem(long handle, byte[] array, int size);

    /**
     * Writes bytes into a block of the runtime's memory.
     *
     * @param handle the memory handle, low 32 bits
     * @param array the first {@code size} bytes are written
     * @param size number of bytes
     * @return the runtime's result, sign-extended
     */
    public static native long TzbWriteMem(long handle, byte[] array, int size);

    // ---------------------------------------------------------------------
    // Network monitoring

    /**
     * Reads the state of a key server.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param control control flags; bit 0x10 must be clear
     * @param server receives the state on success; its {@code tzbia} and the
     *     string buffers must be created by the caller
     * @return the runtime's result; 0 with last error 4 for bit 0x10, 0 with
     *     last error 5 when the state does not fit
     */
    public static native int TzmQueryNetServer(long a1, long control, TZMSERVER server);

    /**
     * Reads the cluster map of a key server.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param control control flags; bit 0x10 must be set
     * @param map receives the map on success
     * @return the runtime's result; 0 with last error 4 without bit 0x10
     */
    public static native int TzmQueryNetServer(long a1, long control, TZMCLUSTERMAP map);

    /**
     * Reads the cluster list of a key server.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param control control flags; bit 0x10 must be clear
     * @param a3 third runtime argument
     * @param list receives the list on success; the caller creates the
     *     array elements
     * @return the runtime's result (last error 9 afterwards); 0 with last
     *     error 4 for bit 0x10, 0 with last error 5 when the list does not fit
     */
    public static int TzmQueryNetCluster(long a1, long control, int a3, TZMCLUSTERLIST list) {
        return TzResults.queryNetCluster(a1, control, a3, list);
    }

    /**
     * Reads the user map of a key server; nothing is delivered to Java.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param control control flags; bit 0x10 must be set
     * @param a3 third runtime argument
     * @param map selects this form; not written
     * @return the runtime's result; 0 with last error 4 without bit 0x10, 0
     *     with last error 5 when the map does not fit
     */
    public static native int TzmQueryNetCluster(long a1, long control, int a3, TZMUSERMAPLIST map);

    /**
     * Reads the user list of a key server: only its header reaches Java.
     *
     * @param a1 first runtime argument, low 32 bits
     * @param a2 second runtime argument, low 32 bits
     * @param a3 third runtime argument
     * @param a4 fourth runtime argument
     * @param list receives {@code ulCtrl} and {@code idUpdate} on success
     * @return 0; last error 9 after a successful runtime call, 5 when the list
     *     does not fit
     */
    public static native int TzmQueryNetUser(long a1, long a2, int a3, int a4, TZMUSERLIST list);
}
