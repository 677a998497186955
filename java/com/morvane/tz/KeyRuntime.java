package com.morvane.tz;

import com.morvane.TzJavaApi;
import java.net.InetAddress;
import java.net.UnknownHostException;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Supplier;

/**
 * The hardware-key runtime as Java values: versions, ports, boxes and their
 * entry tables and pages, opened entries, memory blocks, key servers and
 * their clusters.
 *
 * <p>Every method makes one or a few calls of the raw API
 * ({@link TzJavaApi}). A call that fails throws a {@link TzException}
 * carrying the runtime's last error, read right after the call. Lists come
 * whole: where the runtime answers in parts the parts are fetched and joined,
 * and a list that the raw API cannot deliver whole fails with
 * {@link TzError#MORE_DATA} instead of arriving cut.
 *
 * <p>Numbers: each parameter and record field has the range of the raw
 * record's field it goes into (stated with each of them). A number outside
 * it is refused with an {@link IllegalArgumentException} that names the
 * parameter and the range, before any runtime call; the raw API would hand
 * on only its low bits and so make another request of it.
 *
 * <p>Every loop over runtime answers is bounded: an enumeration takes at
 * most {@value #MAX_NAMES} names and the count of its first answer for all
 * of them, the cluster list at most {@value #MAX_CLUSTER_LIST} clusters (its
 * counts have 16 bits) and each answer must bring it nearer to its end, and
 * a memory block is read with a buffer of its own size. A runtime that
 * answers past such a bound fails the call with a {@link TzException} that
 * names the call and the answer.
 *
 * <p>Listing the keys of the machine:
 * <pre>{@code
 * for (String port : KeyRuntime.ports()) {
 *     for (Serial box : KeyRuntime.boxes(port)) {
 *         System.out.println(port + ": box " + box.serial());
 *     }
 * }
 * }</pre>
 * Opening an entry and reading its status:
 * <pre>{@code
 * try (OpenedEntry entry = KeyRuntime.open(10, 100)) {
 *     System.out.println(entry.description().port() + ": " + entry.status());
 * } catch (TzException e) {
 *     System.err.println(e.getMessage() + ", " + e.errorName());
 * }
 * }</pre>
 *
 * <p>Thread safety: all methods may be called from any thread. The
 * runtime keeps the last error per thread (see {@link TzJavaApi}), so the
 * error a {@link TzException} carries is that of its own call whatever other
 * threads call at the same time. The calls of this package are serialised by
 * one lock as well, which keeps a handle's close and its queries apart.
 */
public final class KeyRuntime {
    /** Serialises the calls of this package with their last-error reads. */
    static final Object LOCK = new Object();

    // Control bits of the raw calls.
    private static final long PORT_BY_NAME = 0x10;
    private static final long RUNTIME_VERSION = 0x10;
    private static final long LIBRARY_VERSION = 0x14;
    // What the raw records hold.
    static final int MAX_BOXES = 10;
    static final int MAX_ENTRIES = 10;
    static final int MAX_CLUSTERS = 9;
    /** The most names an enumeration takes. */
    public static final int MAX_NAMES = 0xFFFF;
    /** The most clusters a cluster list takes: its counts have 16 bits. */
    public static final int MAX_CLUSTER_LIST = 0xFFFF;

    private KeyRuntime() {}

    /** The exception of a call that just failed; call under {@link #LOCK}. */
    static TzException failure(String call) {
        return new TzException(call, TzJavaApi.TzbGetLastError());
    }

    static <T> T locked(Supplier<T> body) {
        synchronized (LOCK) {
            return body.get();
        }
    }

    static int u16(short value) {
        return value & 0xFFFF;
    }

    static long u32(int value) {
        return value & 0xFFFFFFFFL;
    }

    private static String text(StringBuffer buffer) {
        return buffer == null ? "" : buffer.toString();
    }

    // ---------------------------------------------------------------------
    // Versions

    /**
     * This library's version text.
     *
     * @return for example {@code "Version 6.71 of October 27, 2025"}
     */
    public static String libraryVersionText() {
        StringBuffer text = new StringBuffer();
        TzJavaApi.TezralJniGetVersionString(text);
        return text.toString();
    }

    /**
     * This library's version record.
     *
     * @return the version
     * @throws TzException when the call fails
     */
    public static Version libraryVersion() {
        return queryVersion(LIBRARY_VERSION);
    }

    /**
     * The runtime's version record.
     *
     * @return the version
     * @throws TzException when the call fails
     */
    public static Version runtimeVersion() {
        return queryVersion(RUNTIME_VERSION);
    }

    private static Version queryVersion(long control) {
        return locked(() -> {
            TzJavaApi.TZBVERSION v = new TzJavaApi.TZBVERSION();
            if (TzJavaApi.TzbQueryInfo2(0, control, v) == 0) {
                throw failure("TzbQueryInfo2");
            }
            return new Version(u16(v.usVersion), u16(v.usSubVersion), u16(v.usBuild), u16(v.usCount),
                    u16(v.usYear), v.bMonth & 0xFF, v.bDay & 0xFF);
        });
    }

    /**
     * The runtime's description text.
     *
     * @return the text
     * @throws TzException when the call fails (with {@link TzError#RUNTIME_MISSING}
     *     when the runtime cannot be loaded)
     */
    public static String runtimeDescription() {
        return locked(() -> {
            StringBuffer text = new StringBuffer();
            if (TzJavaApi.TzbQueryInfo2(0, 0, text) == 0) {
                throw failure("TzbQueryInfo2");
            }
            return text.toString();
        });
    }

    /**
     * What the runtime's TzbGetVersion2 returns.
     *
     * @return the value, unsigned 32 bits; 0 when the runtime does not tell
     */
    public static long version2() {
        return u32(TzJavaApi.TzbGetVersion2(0));
    }

    /**
     * What the runtime's TzbGetVersion3 returns.
     *
     * @return the value, unsigned 32 bits; 0 when the runtime does not tell
     */
    public static long version3() {
        return u32(TzJavaApi.TzbGetVersion3(0));
    }

    // ---------------------------------------------------------------------
    // Ports and boxes

    /**
     * The names of the local ports, in the runtime's order.
     *
     * @return the names; empty on a machine without ports
     * @throws TzException when the runtime fails to name a port, or with
     *     {@link TzError#MORE_DATA} when it counts more than
     *     {@value #MAX_NAMES} ports or another count than in its first answer
     */
    public static List<String> ports() {
        return enumerate("TzbEnumPorts2", (i, name) -> TzJavaApi.TzbEnumPorts2(i, 0, name));
    }

    /**
     * The names of the key servers, in the runtime's order (their index in
     * this list is the number {@link #server(int)} takes).
     *
     * @return the names; empty when there is no key server
     * @throws TzException when the runtime fails to name a server, or with
     *     {@link TzError#MORE_DATA} when it counts more than
     *     {@value #MAX_NAMES} servers or another count than in its first answer
     */
    public static List<String> serverNames() {
        return enumerate("TzbEnumServers2", TzJavaApi::TzbEnumServers2);
    }

    private interface Enumeration {
        int name(int index, StringBuffer name);
    }

    private static List<String> enumerate(String call, Enumeration enumeration) {
        return locked(() -> {
            List<String> names = new ArrayList<>();
            long total = 0;
            for (int i = 0;; i++) {
                StringBuffer name = new StringBuffer();
                long count = u32(enumeration.name(i, name));
                if (count == 0) {
                    // An empty machine answers the first index with "no more items".
                    if (i == 0 && TzJavaApi.TzbGetLastError() == TzError.NO_MORE_ITEMS.code()) {
                        return List.of();
                    }
                    throw failure(call);
                }
                if (i == 0) {
                    if (count > MAX_NAMES) {
                        throw new TzException(call, "the runtime counts " + count + " names, more than " + MAX_NAMES);
                    }
                    total = count;
                } else if (count != total) {
                    throw new TzException(call, "the runtime counts " + count + " names at index " + i + ", "
                            + total + " before");
                }
                names.add(name.toString());
                if (i + 1 >= total) {
                    return List.copyOf(names);
                }
            }
        });
    }

    /**
     * A port, by its name.
     *
     * @param port the port's name
     * @return its number and flags
     * @throws TzException when the call fails ({@link TzError#PORT_NOT_FOUND}
     *     for a port the runtime does not know)
     */
    public static PortInfo port(String port) {
        return locked(() -> {
            TzJavaApi.TZBPORTNAME record = new TzJavaApi.TZBPORTNAME();
            if (TzJavaApi.TzbQueryPort2(0, PORT_BY_NAME, port, record) == 0) {
                throw failure("TzbQueryPort2");
            }
            return new PortInfo(record.pszPort == null ? port : record.pszPort, (int) record.lPort, record.flCtrl);
        });
    }

    /**
     * The address of a port.
     *
     * @param port the port's name
     * @return the address, unsigned 32 bits
     * @throws TzException when the call fails
     */
    public static long portAddress(String port) {
        return locked(() -> {
            TzJavaApi.TZBPORT record = new TzJavaApi.TZBPORT();
            if (TzJavaApi.TzbQueryPort2(0, 0, port, record) == 0) {
                throw failure("TzbQueryPort2");
            }
            return record.ulAddress;
        });
    }

    /**
     * The boxes on a port.
     *
     * @param port the port's name
     * @return their serial records
     * @throws TzException when the call fails, or with {@link TzError#MORE_DATA}
     *     when the port has more boxes than the raw API delivers (ten)
     */
    public static List<Serial> boxes(String port) {
        return locked(() -> {
            TzJavaApi.TZBBOXLIST list = new TzJavaApi.TZBBOXLIST();
            list.atzbsr = new TzJavaApi.TZBSERIAL[MAX_BOXES];
            if (TzJavaApi.TzbListPort2(0, 0, port, list) == 0) {
                throw failure("TzbListPort2");
            }
            int count = u16(list.cBox);
            if (count > MAX_BOXES) {
                throw new TzException("TzbListPort2", TzError.MORE_DATA.code());
            }
            List<Serial> boxes = new ArrayList<>(count);
            for (int i = 0; i < count; i++) {
                boxes.add(serial(list.atzbsr[i]));
            }
            return List.copyOf(boxes);
        });
    }

    static Serial serial(TzJavaApi.TZBSERIAL record) {
        return new Serial(record.ulSerial, u16(record.usMask));
    }

    private static TzJavaApi.TZBSERIAL record(Serial serial) {
        TzJavaApi.TZBSERIAL record = new TzJavaApi.TZBSERIAL();
        record.ulSerial = serial.serial();
        record.usMask = (short) serial.mask();
        return record;
    }

    /**
     * The configuration of a box.
     *
     * @param port the port's name
     * @param box the box's serial record
     * @return the configuration
     * @throws TzException when the call fails ({@link TzError#BOX_NOT_FOUND}
     *     for a box the port does not have)
     */
    public static BoxConfig boxConfig(String port, Serial box) {
        return locked(() -> {
            TzJavaApi.TZBBOXCONFIG c = new TzJavaApi.TZBBOXCONFIG();
            if (TzJavaApi.TzbListBox2(0, 0, 0, port, record(box), c) == 0) {
                throw failure("TzbListBox2");
            }
            return new BoxConfig(u16(c.usVersion), c.flCtrl, c.ulProgramCount, c.ulConfig, u16(c.usExtMemSize),
                    u16(c.usAsicBuild));
        });
    }

    /**
     * The entry table of a box.
     *
     * @param port the port's name
     * @param box the box's serial record
     * @return the entries, in table order
     * @throws TzException when the call fails, or with {@link TzError#MORE_DATA}
     *     when the table has more entries than the raw API delivers (ten)
     */
    public static List<BoxEntry> entries(String port, Serial box) {
        return locked(() -> {
            TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
            if (TzJavaApi.TzbListBox2(0, 0, 0, port, record(box), data) == 0) {
                throw failure("TzbListBox2");
            }
            int count = u16(data.cEntry);
            if (count > MAX_ENTRIES) {
                throw new TzException("TzbListBox2", TzError.MORE_DATA.code());
            }
            List<BoxEntry> entries = new ArrayList<>(count);
            for (int i = 0; i < count; i++) {
                entries.add(entry(data.atzbbxe[i]));
            }
            return List.copyOf(entries);
        });
    }

    static BoxEntry entry(TzJavaApi.TZBBOXENTRY e) {
        return new BoxEntry(e.flCtrl, e.ulFirmCode, e.ulUserCode, e.ulData1, e.ulData2);
    }

    /**
     * One page of a box's extended memory.
     *
     * @param port the port's name, at most 63 bytes of modified UTF-8 (the raw
     *     page call hands on no more)
     * @param box the box's serial record
     * @param number the page number, 0 to 65535
     * @return the page
     * @throws IllegalArgumentException when the number or the port's name is
     *     outside its range
     * @throws TzException when the call fails ({@link TzError#ENTRY_NOT_FOUND}
     *     for a page the box does not have)
     */
    public static Page page(String port, Serial box, int number) {
        Ranges.u16("number", number);
        Ranges.text("port", port, Ranges.MAX_PAGE_PORT_BYTES);
        return locked(() -> {
            TzJavaApi.TZBEXTMEM page = new TzJavaApi.TZBEXTMEM();
            page.iPage = (short) number;
            page.abSignature = new byte[Page.SIGNATURE_BYTES];
            page.abData = new byte[Page.DATA_BYTES];
            if (TzJavaApi.TzbListBox2(0, 0, port, record(box), page) == 0) {
                throw failure("TzbListBox2");
            }
            return new Page(number, page.abSignature, page.abData);
        });
    }

    // ---------------------------------------------------------------------
    // Entries and memory

    /**
     * Opens the entry of a firm and user code on the first box of any local
     * port that has it.
     *
     * @param firmCode the firm code, 0 to 4294967295
     * @param userCode the user code, 0 to 4294967295
     * @return the opened entry; close it (try-with-resources)
     * @throws IllegalArgumentException when a code is outside its range
     * @throws TzException when the call fails ({@link TzError#ENTRY_NOT_FOUND}
     *     when no box has the entry)
     */
    public static OpenedEntry open(long firmCode, long userCode) {
        return open(null, firmCode, userCode);
    }

    /**
     * Opens the entry of a firm and user code on a port or through a key
     * server.
     *
     * @param port the name of a local port or of a key server; null for any
     *     local port
     * @param firmCode the firm code, 0 to 4294967295
     * @param userCode the user code, 0 to 4294967295
     * @return the opened entry; close it (try-with-resources)
     * @throws IllegalArgumentException when a code is outside its range
     * @throws TzException when the call fails
     */
    public static OpenedEntry open(String port, long firmCode, long userCode) {
        Ranges.u32("firmCode", firmCode);
        Ranges.u32("userCode", userCode);
        return locked(() -> {
            int handle = TzJavaApi.TzbOpen2(0, 0, port, firmCode, userCode, null);
            if (handle == 0) {
                throw failure("TzbOpen2");
            }
            return new OpenedEntry(u32(handle));
        });
    }

    /**
     * Allocates a block of the runtime's memory.
     *
     * @param size the block's size in bytes, 0 to 2147483647 (the runtime
     *     may hold less: the simulated runtime's blocks hold 1 to 65536)
     * @return the block; close it (try-with-resources)
     * @throws IllegalArgumentException when the size is negative
     * @throws TzException when nothing was allocated
     */
    public static MemoryBlock allocate(int size) {
        Ranges.index("size", size);
        return locked(() -> {
            long handle = TzJavaApi.TzbAllocMem(size, 0);
            if (handle == 0) {
                throw failure("TzbAllocMem");
            }
            return new MemoryBlock(handle, size);
        });
    }

    // ---------------------------------------------------------------------
    // Key servers

    /**
     * The state of a key server.
     *
     * @param index the server's number, 0 to 2147483647 (see {@link #serverNames()})
     * @return the state
     * @throws IllegalArgumentException when the number is negative
     * @throws TzException when the call fails
     */
    public static Server server(int index) {
        Ranges.index("index", index);
        return locked(() -> {
            TzJavaApi.TZMSERVER record = new TzJavaApi.TZMSERVER();
            record.pszName = new StringBuffer();
            record.pszDescription = new StringBuffer();
            record.tzbia = new TzJavaApi.TZBIPADDR();
            record.tzbia.aus = new short[8];
            if (TzJavaApi.TzmQueryNetServer(index, 0, record) == 0) {
                throw failure("TzmQueryNetServer");
            }
            return new Server(index, text(record.pszName), text(record.pszDescription), address(record.tzbia.aus),
                    record.ulCtrl, record.idUpdate, u16(record.cAvailCluster), u16(record.cUsedCluster));
        });
    }

    /**
     * The states of all key servers.
     *
     * @return one state per server, in the runtime's order
     * @throws TzException when a call fails
     */
    public static List<Server> servers() {
        int count = serverNames().size();
        List<Server> servers = new ArrayList<>(count);
        for (int i = 0; i < count; i++) {
            servers.add(server(i));
        }
        return List.copyOf(servers);
    }

    static InetAddress address(short[] words) {
        byte[] bytes = new byte[16];
        for (int i = 0; i < 8; i++) {
            bytes[2 * i] = (byte) (words[i] >> 8);
            bytes[2 * i + 1] = (byte) words[i];
        }
        try {
            return InetAddress.getByAddress(bytes);
        } catch (UnknownHostException e) {
            throw new AssertionError("16 bytes are an address", e);
        }
    }

    /**
     * The clusters of a key server, all of them: the runtime delivers nine at
     * a time, and the rest are asked for until none is left.
     *
     * @param server the server's number, 0 to 2147483647
     * @return the clusters, in the runtime's order
     * @throws IllegalArgumentException when the number is negative
     * @throws TzException when a call fails, or with {@link TzError#MORE_DATA}
     *     when the runtime announces more than {@value #MAX_CLUSTER_LIST}
     *     clusters, or an answer announces no fewer further clusters than the
     *     one before (a list that does not advance)
     */
    public static List<Cluster> clusters(int server) {
        Ranges.index("server", server);
        return locked(() -> {
            List<Cluster> clusters = new ArrayList<>();
            int further = Integer.MAX_VALUE;  // as announced by the answer before
            for (int first = 0;;) {
                TzJavaApi.TZMCLUSTERLIST list = new TzJavaApi.TZMCLUSTERLIST();
                list.atzmclu = new TzJavaApi.TZMCLUSTER[MAX_CLUSTERS];
                for (int i = 0; i < MAX_CLUSTERS; i++) {
                    list.atzmclu[i] = new TzJavaApi.TZMCLUSTER();
                    list.atzmclu[i].szName = new StringBuffer();
                }
                if (TzJavaApi.TzmQueryNetCluster(server, 0, first, list) == 0) {
                    throw failure("TzmQueryNetCluster");
                }
                int count = Math.min(u16(list.cEntry), MAX_CLUSTERS);
                int announced = u16(list.cSubsequent);
                // Each answer brings the list nearer to its end, which lies within 16 bits.
                if (first + count + announced > MAX_CLUSTER_LIST) {
                    throw new TzException("TzmQueryNetCluster", "the answer at start index " + first + " announces "
                            + announced + " further clusters after " + count + ", more than " + MAX_CLUSTER_LIST
                            + " in all");
                }
                if (announced != 0 && (announced >= further || count == 0)) {
                    throw new TzException("TzmQueryNetCluster", "the answer at start index " + first + " announces "
                            + announced + " further clusters after " + count + ", "
                            + (count == 0 ? "and none arrives" : further + " before"));
                }
                further = announced;
                for (int i = 0; i < count; i++) {
                    TzJavaApi.TZMCLUSTER c = list.atzmclu[i];
                    clusters.add(new Cluster((int) (c.idCluster & 0xFFFF), c.szName.toString(), c.ulCtrl, c.ulFirmCode,
                            c.ulUserCode, u16(c.cMaxUser), u16(c.cFreeUser), u16(c.cFreeUserTzNet)));
                }
                if (announced == 0) {
                    return List.copyOf(clusters);
                }
                first += count;
            }
        });
    }
}
