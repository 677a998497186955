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
 * argument does not fit the form).
 *
 * <p>Arguments: each parameter is named for what it carries. Many values
 * only pass through the library, and their meaning is the runtime's; there
 * the method says what the simulated runtime (which answers from a key file
 * instead of keys) takes the value as. The key file's description,
 * <a href="doc-files/key-file.md">key-file.md</a>, also installed beside the
 * simulated runtime, gives every call in its section "What the simulated
 * runtime takes each argument as".
 *
 * <p>Refused calls: what cannot become the runtime's arguments gives the
 * result 0 and last error 4 without a runtime call. That is a null record
 * object, or a nested record or array that the method must read or write
 * being null or shorter than the native record (each method names its own
 * cases); an object of another class where an {@code Object} parameter
 * takes a record or a {@code StringBuffer}; a {@code StringBuffer} whose
 * text for the runtime has more than 255 bytes of modified UTF-8; a
 * negative size; a data array shorter than the size of
 * {@link #TzbSetPort2(long, long, String, byte[], int)} (the memory
 * transfers throw for that instead, below). A null {@code String} is no
 * refusal: the runtime gets a null pointer. A few
 * checks come after the runtime call, where the runtime's result must fit
 * the Java objects; each method says which.
 *
 * <p>Exceptions: {@link #TzbReadMem(long, byte[], int)} and
 * {@link #TzbWriteMem(long, byte[], int)} leave the virtual machine's
 * {@code ArrayIndexOutOfBoundsException} pending when {@code size} is larger
 * than the array (a read after the runtime call, the array unchanged; a
 * write before it, the runtime not called). No other method throws an
 * exception of its own. The first use of the class throws
 * {@code UnsatisfiedLinkError} when the native library cannot be loaded,
 * and every later use {@code NoClassDefFoundError}. The methods written in
 * Java over the library (the box list, the entry tables and the cluster
 * list) may pass on an error of the virtual machine, such as
 * {@code OutOfMemoryError}, as any Java code may.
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
     * Opens a subsystem handle: an entry of a key, on a local port or through
     * a key server. The simulated runtime opens the entry of that firm and
     * user code on the box with that serial number on the port; a port text
     * that names a key server opens the entry through the server's cluster
     * of that firm and user code, taking one of its free users.
     *
     * <p>Refused (0, last error 4, no runtime call): bit 0x10 of
     * {@code control} set and {@code entry} or its {@code tzbsr} null.
     *
     * @param serial low 32 bits, passed on; the simulated runtime takes it
     *     as the serial number of the key, 0 as the first box that has the
     *     entry
     * @param control control flags, low 32 bits; bit 0x10 hands the runtime
     *     {@code entry}, from which the simulated runtime then takes the
     *     serial number ({@code tzbsr.ulSerial}), firm code and user code
     *     instead of the arguments
     * @param port the port's name, or null; the simulated runtime takes a key
     *     server's name here too, and null as any local port
     * @param firmCode low 32 bits, passed on; the simulated runtime takes it
     *     as the firm code of the entry
     * @param userCode low 32 bits, passed on; the simulated runtime takes it
     *     as the user code of the entry
     * @param entry the entry to open; read only when bit 0x10 is set, and then
     *     required with its {@code tzbsr} (its {@code pszPort} is never read)
     * @return the runtime's result: the handle, 32 bits unsigned in an
     *     {@code int} ({@code & 0xFFFFFFFFL} gives the {@code long} that the
     *     other methods take), or 0
     */
    public static native int TzbOpen2(long serial, long control, String port, long firmCode, long userCode,
                                      TZBOPENENTRY entry);

    /**
     * Closes a subsystem handle.
     *
     * @param htzbsys the handle, low 32 bits
     * @return the runtime's result
     */
    public static native int TzbClose2(long htzbsys);

    /**
     * Sends a control request to a subsystem. The simulated runtime reads
     * only the handle: its result is 1 for an open handle.
     *
     * @param htzbsys the handle, low 32 bits
     * @param request the request, low 32 bits; its meaning is the runtime's
     * @param value the request's value: all 64 bits are handed to the runtime
     *     by address; what the runtime leaves there is discarded
     * @param valueSize passed on unchanged after the value's address (the
     *     value takes 8 bytes); its meaning is the runtime's
     * @return the runtime's result
     */
    public static native int TzbControlSystem2(long htzbsys, long request, long value, int valueSize);

    /**
     * Asks whether something is complete. The runtime writes its answer into
     * a variable of the library's, which is discarded; the simulated runtime
     * reads nothing and answers 1.
     *
     * @param subject what is asked about, low 32 bits, passed on; its
     *     meaning is the runtime's (the simulated runtime does not read it)
     * @return true when the runtime's result is non-zero
     */
    public static native boolean TzbIsComplete(long subject);

    /**
     * Reads a runtime version; the simulated runtime returns the
     * {@code Version2} of its key file.
     *
     * @param selector low 32 bits, passed on; its meaning is the runtime's
     *     (the simulated runtime does not read it)
     * @return the runtime's result
     */
    public static native int TzbGetVersion2(long selector);

    /**
     * Reads a runtime version (third form); the simulated runtime returns the
     * {@code Version3} of its key file.
     *
     * @param selector low 32 bits, passed on; its meaning is the runtime's
     *     (the simulated runtime does not read it)
     * @return the runtime's result
     */
    public static native int TzbGetVersion3(long selector);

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
     * Reads the name of one port and the number of ports.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code buffer} holding
     * more than 255 bytes.
     *
     * @param index low 32 bits, passed on; the simulated runtime takes it as
     *     the number of a local port, from 0 in the order of its key file,
     *     and fails with last error 17 past the last
     * @param control low 32 bits, passed on; its meaning is the runtime's
     *     (the simulated runtime does not read it)
     * @param buffer in: text for the runtime; out: cleared, then receives the
     *     port's name on success; may be null
     * @return the runtime's result: the number of ports, or 0
     */
    public static native int TzbEnumPorts2(long index, long control, StringBuffer buffer);

    /**
     * Reads the name of one key server and the number of servers.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code buffer} holding
     * more than 255 bytes.
     *
     * @param index low 32 bits, passed on; the simulated runtime takes it as
     *     the number of a key server, from 0 in the order of its key file,
     *     and fails with last error 17 past the last
     * @param buffer in: text for the runtime; out: cleared, then receives the
     *     server's name on success; may be null
     * @return the runtime's result: the number of servers, or 0
     */
    public static native int TzbEnumServers2(long index, StringBuffer buffer);

    /**
     * Lists the keys on a port.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code list} or its
     * {@code atzbsr} null. After the runtime call, 0 with last error 4 when
     * an element cannot be created or stored (an array of a subclass).
     *
     * @param portNumber low 32 bits, passed on; its meaning is the runtime's
     *     (the simulated runtime finds the port by its name only and does not
     *     read it)
     * @param control control flags; only bits 0x1 and 0x8 reach the runtime
     * @param port the port's name, or null
     * @param list receives the list on success: {@code cBox} is the runtime's
     *     count, the serial records go into the first ten elements of
     *     {@code atzbsr} (null elements are replaced by new records)
     * @return the runtime's result: the size of the whole list, which the
     *     simulated runtime makes larger than 88 bytes when the port has more
     *     than ten keys
     */
    public static int TzbListPort2(long portNumber, long control, String port, TZBBOXLIST list) {
        return TzResults.listPort2(portNumber, control, port, list);
    }

    /**
     * Queries one port.
     *
     * <p>Refused (0, last error 4, no runtime call): in the port-name and
     * address forms, {@code out} null or not of the form's class; in the
     * text form, {@code out} neither null nor a {@code StringBuffer}, or
     * holding more than 255 bytes.
     *
     * @param portNumber low 32 bits, passed on; the simulated runtime takes
     *     it as the port's number when {@code port} is null
     * @param control control flags: bit 0x10 the port-name form ({@code out}
     *     is a {@link TZBPORTNAME}), else bit 0x20 the text form ({@code out}
     *     is a {@code StringBuffer} or null; it is emptied and the runtime is
     *     not asked), else the address form ({@code out} is a {@link TZBPORT})
     * @param port the port's name, or null
     * @param out receives the result on success
     * @return the runtime's result; 0 for the text form (last error
     *     unchanged)
     */
    public static native int TzbQueryPort2(long portNumber, long control, String port, Object out);

    /**
     * Configures a port; the simulated runtime takes the first 4 bytes of
     * the data, little-endian, as the port's new address.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code data} null,
     * {@code size} negative or larger than {@code data}.
     *
     * @param portNumber low 32 bits, passed on; its meaning is the runtime's
     *     (the simulated runtime finds the port by its name only and does not
     *     read it)
     * @param control control flags; only bits 0x1 and 0x8 reach the runtime
     * @param port the port's name, or null
     * @param data the configuration bytes
     * @param size number of bytes of {@code data} handed to the runtime
     * @return the runtime's result
     */
    public static native int TzbSetPort2(long portNumber, long control, String port, byte[] data, int size);

    // ---------------------------------------------------------------------
    // Boxes and entries

    /**
     * Reads the configuration of a key.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code serial} or
     * {@code config} null.
     *
     * @param reserved low 32 bits, passed on; its meaning is the runtime's
     *     (the simulated runtime does not read it)
     * @param control control flags, low 32 bits, with bit 0x10 (the
     *     configuration form) added; bit 0x8 names the port by number; bit
     *     0x20 asks for another form (the simulated runtime fails it with 4)
     * @param portRef the port number (low 16 bits) when bit 0x8 is set
     * @param port the port's name when bit 0x8 is clear, or null
     * @param serial the key's serial record; the simulated runtime finds the
     *     key by {@code ulSerial}
     * @param config receives the configuration on success
     * @return the runtime's result, sign-extended
     */
    public static native long TzbListBox2(long reserved, long control, long portRef, String port, TZBSERIAL serial,
                                          TZBBOXCONFIG config);

    /**
     * Reads the entry table of a key.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code serial} or
     * {@code data} null. After the runtime call, 0 with last error 4 when it
     * reports more than ten entries (nothing written) or an element cannot be
     * created or stored (an array of a subclass).
     *
     * @param reserved low 32 bits, passed on; its meaning is the runtime's
     *     (the simulated runtime does not read it)
     * @param control control flags, low 32 bits, passed on as they are; bit
     *     0x8 names the port by number; bits 0x10 and 0x20 ask for the other
     *     forms and must be clear
     * @param portRef the port number (low 16 bits) when bit 0x8 is set
     * @param port the port's name when bit 0x8 is clear, or null
     * @param serial the key's serial record; the simulated runtime finds the
     *     key by {@code ulSerial}
     * @param data receives the entry table on success
     * @return the runtime's result, sign-extended; the simulated runtime fails
     *     with last error 5 when the key has more than ten entries
     */
    public static long TzbListBox2(long reserved, long control, long portRef, String port, TZBSERIAL serial,
                                   TZBBOXDATA data) {
        return TzResults.listBoxTable(reserved, control, portRef, port, serial, data);
    }

    /**
     * Reads one page of a key's extended memory.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code serial} or
     * {@code page} null, or its {@code abSignature} (8) or {@code abData}
     * (32) null or shorter.
     *
     * @param reserved low 32 bits, passed on; its meaning is the runtime's
     *     (the simulated runtime does not read it)
     * @param control control flags, low 32 bits, with bit 0x20 (the
     *     extended-memory form) added; bit 0x10 asks for another form (the
     *     simulated runtime fails it with 4); bit 0x8 should be clear, as
     *     this form always hands the runtime a text
     * @param port the port's name (at most 63 bytes are used), or null
     * @param serial the key's serial record; the simulated runtime finds the
     *     key by {@code ulSerial}
     * @param page in: the page to read ({@code fsCtrl}, {@code iPage}, from 0
     *     in the simulated runtime); out: the page on success
     * @return the runtime's result, sign-extended
     */
    public static native long TzbListBox2(long reserved, long control, String port, TZBSERIAL serial,
                                          TZBEXTMEM page);

    /**
     * Reads the entry table behind a subsystem handle.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code data} null.
     * After the runtime call, 0 with last error 4 when it reports more than
     * ten entries (nothing written) or an element cannot be created or
     * stored (an array of a subclass).
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits, with bit 0x20 (the table
     *     form) added; bit 0x10 asks for another form (the simulated runtime
     *     fails it with 4)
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
     * <p>Refused (0, last error 4, no runtime call): {@code entry} null.
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits, with bit 0x10 (the
     *     one-entry form) added; bit 0x20 asks for another form (the
     *     simulated runtime fails it with 4)
     * @param entry receives the entry on success
     * @return the runtime's result, sign-extended
     */
    public static native long TzbQueryEntry2(long htzbsys, long control, TZBBOXENTRY entry);

    /**
     * Reads the description of the entry opened by a subsystem handle.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code entry} null, or
     * bit 0x10 or 0x20 of {@code control} set (they ask for the forms that
     * hold no port text).
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits; bits 0x10 and 0x20 must be
     *     clear
     * @param entry receives the description on success ({@code pszPort} is
     *     cleared, then receives the port text; a null {@code pszPort} or
     *     {@code tzbsr} is skipped)
     * @return the runtime's result, sign-extended
     */
    public static native long TzbQueryEntry2(long htzbsys, long control, TZBOPENENTRY entry);

    // ---------------------------------------------------------------------
    // System, information and status

    /**
     * Reads information about the runtime or this library.
     *
     * <p>Refused (0, last error 4, no runtime call): in the record forms,
     * {@code out} null or not a {@link TZBVERSION}, and bit 0x10 with both
     * bits 0x1 and 0x2 set; in the text form, {@code out} of another class
     * than {@code StringBuffer} or holding more than 255 bytes. Bit 0x4
     * without 0x10 gives 0 with last error 11; the text form with a null
     * {@code out} gives 0 without a runtime call, last error unchanged.
     *
     * @param reserved low 32 bits, passed on; its meaning is the runtime's
     *     (the simulated runtime does not read it)
     * @param control control flags: bit 0x4 this library's version (with bit
     *     0x10, into a {@link TZBVERSION}); else bit 0x10 the runtime's version
     *     record ({@code out} is a {@link TZBVERSION}); else the text form
     *     ({@code out} is a {@code StringBuffer})
     * @param out receives the result on success
     * @return the runtime's result; 16 for this library's version
     */
    public static native int TzbQueryInfo2(long reserved, long control, Object out);

    /**
     * Reads the status of a subsystem.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code status} null.
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits (the simulated runtime does
     *     not read them)
     * @param status receives the status on success
     * @return the runtime's result
     */
    public static native int TzbQueryStatus2(long htzbsys, long control, TZBSTATUS status);

    /**
     * Reads the description of a subsystem.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code system} null.
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits (the simulated runtime does
     *     not read them: it tells the form by the buffer's size, 64 bytes)
     * @param system receives the description on success (a null
     *     {@code pszServerName} is skipped)
     * @param unused not used
     * @return the runtime's result
     */
    public static native int TzbQuerySystem2(long htzbsys, long control, TZBSYSTEM system, int unused);

    /**
     * Reads the description of the entry a subsystem has opened.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code entry} null.
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits (the simulated runtime does
     *     not read them: it tells the form by the buffer's size, 80 bytes)
     * @param entry receives the description on success (the port text is
     *     appended to {@code pszPort}; a null {@code pszPort} or
     *     {@code tzbsr} is skipped)
     * @param unused not used
     * @return the runtime's result
     */
    public static native int TzbQuerySystem2(long htzbsys, long control, TZBOPENENTRY entry, int unused);

    /**
     * Reads the description of a subsystem as text: the simulated runtime
     * gives the name of the handle's port or key server.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code buffer} of another
     * class than {@code StringBuffer}, or holding more than 255 bytes. A null
     * {@code buffer} still calls the runtime.
     *
     * @param htzbsys the handle, low 32 bits
     * @param control control flags, low 32 bits (the simulated runtime does
     *     not read them: it tells the form by the buffer's size, 256 bytes)
     * @param buffer a {@code StringBuffer}; in: text for the runtime; out:
     *     cleared, then receives the runtime's text on success
     * @param unused not used
     * @return the runtime's result
     */
    public static native int TzbQuerySystem2(long htzbsys, long control, Object buffer, int unused);

    // ---------------------------------------------------------------------
    // Memory handles

    /**
     * Allocates a block of the runtime's memory; the simulated runtime
     * allocates a block of {@code size} zero bytes (1 to 65536, at most 256
     * blocks at a time).
     *
     * @param size low 32 bits, passed on; the simulated runtime takes it as
     *     the block's size in bytes
     * @param flags low 32 bits, passed on; its meaning is the runtime's (the
     *     simulated runtime does not read it)
     * @return the memory handle, from 0 to 0xFFFFFFFF; 0 when nothing was
     *     allocated
     */
    public static native long TzbAllocMem(long size, long flags);

    /**
     * Frees a block of the runtime's memory.
     *
     * @param handle the memory handle, low 32 bits
     * @return true when the runtime's result is non-zero
     */
    public static native boolean TzbFreeMem(long handle);

    /**
     * Reads bytes of a block of the runtime's memory, from its start (the
     * simulated runtime gives at most the block's size).
     *
     * <p>Refused (0, last error 4, no runtime call): {@code array} null or
     * {@code size} negative.
     *
     * <p>Throws: a {@code size} larger than the array leaves
     * {@code ArrayIndexOutOfBoundsException} pending after the runtime call;
     * the array is left as it was.
     *
     * @param handle the memory handle, low 32 bits
     * @param array receives {@code size} bytes from element 0: what the
     *     runtime read, zero beyond it (up to 512 bytes; past 512 the
     *     elements the runtime does not write keep their values)
     * @param size number of bytes, at most the array's length
     * @return the runtime's result, sign-extended
     */
    public static native long TzbReadMem(long handle, byte[] array, int size);

    /**
     * Writes bytes into a block of the runtime's memory, from its start (the
     * simulated runtime refuses more than the block holds).
     *
     * <p>Refused (0, last error 4, no runtime call): {@code array} null or
     * {@code size} negative.
     *
     * <p>Throws: a {@code size} larger than the array leaves
     * {@code ArrayIndexOutOfBoundsException} pending, without a runtime call.
     *
     * @param handle the memory handle, low 32 bits
     * @param array the first {@code size} bytes are written
     * @param size number of bytes, at most the array's length
     * @return the runtime's result, sign-extended
     */
    public static native long TzbWriteMem(long handle, byte[] array, int size);

    // ---------------------------------------------------------------------
    // Network monitoring

    /**
     * Reads the state of a key server.
     *
     * <p>Refused (0, last error 4, no runtime call): bit 0x10 of
     * {@code control} set; {@code record} or its {@code tzbia} null, or the
     * {@code tzbia.aus} array null or shorter than eight. After the runtime
     * call, 0 with last error 4 when the name or the description does not
     * end inside the result.
     *
     * @param server low 32 bits, passed on; the simulated runtime takes it
     *     as the number of a key server, from 0 as
     *     {@link #TzbEnumServers2(long, StringBuffer)} counts them
     * @param control control flags, low 32 bits, with bit 0x80000 added; bit
     *     0x10 must be clear
     * @param record receives the state on success; its {@code tzbia} and the
     *     string buffers must be created by the caller (a null string buffer
     *     is skipped)
     * @return the runtime's result; 0 with last error 5 when the state does
     *     not fit
     */
    public static native int TzmQueryNetServer(long server, long control, TZMSERVER record);

    /**
     * Reads the cluster map of a key server.
     *
     * <p>Refused (0, last error 4, no runtime call): bit 0x10 of
     * {@code control} clear; {@code map} null, or its {@code abMap} null or
     * shorter than four.
     *
     * @param server low 32 bits, passed on; the simulated runtime takes it
     *     as the number of a key server, from 0 as
     *     {@link #TzbEnumServers2(long, StringBuffer)} counts them
     * @param control control flags; bit 0x10 must be set
     * @param map receives the map on success; in the simulated runtime bit i
     *     tells that cluster i + 1 has users
     * @return the runtime's result
     */
    public static native int TzmQueryNetServer(long server, long control, TZMCLUSTERMAP map);

    /**
     * Reads the cluster list of a key server.
     *
     * <p>Refused (0, last error 4, no runtime call): bit 0x10 of
     * {@code control} set; {@code list} or its {@code atzmclu} null. After
     * the runtime call, 0 with last error 4 and nothing written when the
     * array does not hold an element for every cluster delivered, or a name
     * does not end inside the result.
     *
     * @param server low 32 bits, passed on; the simulated runtime takes it
     *     as the number of a key server, from 0 as
     *     {@link #TzbEnumServers2(long, StringBuffer)} counts them
     * @param control control flags, low 32 bits, with bit 0x80000 added; bit
     *     0x10 must be clear
     * @param first passed on as 32 bits; the simulated runtime takes it as
     *     the number of the first cluster to deliver, from 0
     * @param list receives the list on success; the caller creates the
     *     array elements
     * @return the runtime's result (last error 9 afterwards); 0 with last
     *     error 5 when the list does not fit
     */
    public static int TzmQueryNetCluster(long server, long control, int first, TZMCLUSTERLIST list) {
        return TzResults.queryNetCluster(server, control, first, list);
    }

    /**
     * Reads the user map of a key server; nothing is delivered to Java.
     *
     * <p>Refused (0, last error 4, no runtime call): bit 0x10 of
     * {@code control} clear. {@code map} is not read: it may be null.
     *
     * @param server low 32 bits, passed on; the simulated runtime takes it
     *     as the number of a key server, from 0 as
     *     {@link #TzbEnumServers2(long, StringBuffer)} counts them
     * @param control control flags; bit 0x10 must be set
     * @param cluster passed on as 32 bits; the simulated runtime takes it as
     *     the number of the cluster whose users are mapped, from 0
     * @param map selects this form; not written
     * @return the runtime's result; 0 with last error 5 when the map does not
     *     fit
     */
    public static native int TzmQueryNetCluster(long server, long control, int cluster, TZMUSERMAPLIST map);

    /**
     * Reads the user list of a key server: only its header reaches Java.
     *
     * <p>Refused (0, last error 4, no runtime call): {@code list} null.
     *
     * @param server low 32 bits, passed on; the simulated runtime takes it
     *     as the number of a key server, from 0 as
     *     {@link #TzbEnumServers2(long, StringBuffer)} counts them
     * @param cluster low 32 bits, passed on; the simulated runtime takes it as
     *     the {@code idCluster} of the cluster whose users are listed (0: all)
     * @param first passed on as 32 bits; the simulated runtime takes it as
     *     the number of the first user to list, from 0
     * @param reserved passed on as 32 bits; its meaning is the runtime's
     *     (the simulated runtime does not read it)
     * @param list receives {@code ulCtrl} and {@code idUpdate} on success
     * @return 0; last error 9 after a successful runtime call, 5 when the list
     *     does not fit
     */
    public static native int TzmQueryNetUser(long server, long cluster, int first, int reserved, TZMUSERLIST list);
}
