package com.morvane.samples;

import com.morvane.TzJavaApi;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Prints what a support engineer wants to know about the hardware keys of a
 * machine: the versions of the library and the runtime, the ports with the
 * keys (boxes) on them, their configuration and entry tables, one opened
 * entry with its status and description, extended-memory pages on request,
 * and the key servers of the network with their clusters.
 *
 * <p>Output is a set of aligned tables, or JSON with {@code --json}. A
 * runtime call that fails is reported with the runtime's last error on
 * standard error; the report goes on with what can still be read, and the
 * exit status is non-zero.
 */
public final class KeyInfo {
    /** Exit status: the report is complete. */
    public static final int EXIT_OK = 0;
    /** Exit status: at least one runtime call failed. */
    public static final int EXIT_CALL_FAILED = 1;
    /** Exit status: the command line is not understood. */
    public static final int EXIT_USAGE = 2;
    /** Exit status: the library or the runtime cannot be loaded. */
    public static final int EXIT_NO_RUNTIME = 3;

    static final String USAGE = String.join("\n",
            "usage: KeyInfo [--json] [--pages] [--open FIRM:USER] [--help]",
            "",
            "Reports the hardware keys this machine's key runtime sees.",
            "",
            "  --json             print the report as JSON instead of tables",
            "  --pages            include the extended-memory pages of every box",
            "  --open FIRM:USER   open the entry with this firm and user code (decimal or 0x hex)",
            "                     and show its status and description; without it the first",
            "                     entry of the first box is opened",
            "  --help             print this text",
            "",
            "Exit status: 0 complete report, 1 a runtime call failed, 2 bad command line,",
            "3 the library, the runtime or the simulated runtime's key file cannot be read.",
            "");

    // Control bits of the runtime calls.
    static final long QUERY_PORT_NAME = 0x10;
    static final long LIBRARY_VERSION = 0x14;
    static final long RUNTIME_VERSION = 0x10;
    static final int RUNTIME_NOT_LOADED = 128;
    /** Last error of the simulated runtime: its key file could not be read. */
    static final int KEY_FILE_UNREADABLE = 30;
    static final int LIST_SLOTS = 10;
    static final int CLUSTER_SLOTS = 9;

    private final boolean pages;
    private final long[] open;
    private final PrintStream err;
    private final List<String> errors = new ArrayList<>();
    private final List<String> notes = new ArrayList<>();

    private KeyInfo(boolean pages, long[] open, PrintStream err) {
        this.pages = pages;
        this.open = open;
        this.err = err;
    }

    /**
     * Runs the program.
     *
     * @param args the command line
     */
    public static void main(String[] args) {
        System.exit(run(args, System.out, System.err));
    }

    /**
     * Runs the program with the given streams.
     *
     * @param args the command line
     * @param out where the report goes
     * @param err where messages go
     * @return the exit status
     */
    public static int run(String[] args, PrintStream out, PrintStream err) {
        boolean json = false;
        boolean pages = false;
        long[] open = null;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--help":
                case "-h":
                    out.print(USAGE);
                    return EXIT_OK;
                case "--json":
                    json = true;
                    break;
                case "--pages":
                    pages = true;
                    break;
                case "--open":
                    open = i + 1 < args.length ? parseCodes(args[++i]) : null;
                    if (open == null) {
                        err.println("KeyInfo: --open needs FIRM:USER, two numbers");
                        err.print(USAGE);
                        return EXIT_USAGE;
                    }
                    break;
                default:
                    err.println("KeyInfo: unknown option " + args[i]);
                    err.print(USAGE);
                    return EXIT_USAGE;
            }
        }
        KeyInfo info = new KeyInfo(pages, open, err);
        Map<String, Object> report;
        try {
            report = info.collect();
        } catch (UnsatisfiedLinkError e) {
            err.println("KeyInfo: the library tezraljni64 cannot be loaded: " + e.getMessage());
            return EXIT_NO_RUNTIME;
        }
        if (report == null) {
            return EXIT_NO_RUNTIME;
        }
        if (json) {
            out.println(Json.write(report));
        } else {
            Tables.write(report, out);
        }
        return info.errors.isEmpty() ? EXIT_OK : EXIT_CALL_FAILED;
    }

    static long[] parseCodes(String text) {
        String[] parts = text.split(":", -1);
        if (parts.length != 2) {
            return null;
        }
        try {
            return new long[] {Long.decode(parts[0].trim()), Long.decode(parts[1].trim())};
        } catch (NumberFormatException e) {
            return null;
        }
    }

    // ---------------------------------------------------------------------
    // Collecting the report

    /** Records a failed call with the runtime's last error; always false. */
    private boolean failed(String call, String what) {
        int code = TzJavaApi.TzbGetLastError();
        String message = call + (what.isEmpty() ? "" : " (" + what + ")") + " failed: runtime error " + code
                + describe(code);
        errors.add(message);
        err.println("KeyInfo: " + message);
        return false;
    }

    /** Tells of a result that the report shows only in part. */
    private void note(String message) {
        notes.add(message);
        err.println("KeyInfo: note: " + message);
    }

    static String describe(int code) {
        switch (code) {
            case 4: return " (invalid parameter)";
            case 5: case 12: return " (more data than the buffer holds)";
            case 9: return " (not supported)";
            case RUNTIME_NOT_LOADED: return " (the runtime TzWin64.dll cannot be loaded)";
            default: return "";
        }
    }

    private Map<String, Object> collect() {
        Map<String, Object> report = new LinkedHashMap<>();
        report.put("library", library());
        StringBuffer description = new StringBuffer();
        if (TzJavaApi.TzbQueryInfo2(0, 0, description) == 0) {
            int code = TzJavaApi.TzbGetLastError();
            if (code == RUNTIME_NOT_LOADED) {
                err.println("KeyInfo: the key runtime TzWin64.dll cannot be loaded (runtime error 128)");
                return null;
            }
            if (code == KEY_FILE_UNREADABLE) {
                // The simulated runtime has said which key file and why.
                return null;
            }
            failed("TzbQueryInfo2", "runtime description");
        }
        report.put("runtime", runtime(description.toString()));
        List<Object> ports = ports();
        report.put("ports", ports);
        report.put("openedEntry", openEntry(ports));
        report.put("servers", servers());
        report.put("errors", new ArrayList<Object>(errors));
        report.put("notes", new ArrayList<Object>(notes));
        return report;
    }

    private Map<String, Object> library() {
        Map<String, Object> library = new LinkedHashMap<>();
        StringBuffer text = new StringBuffer();
        TzJavaApi.TezralJniGetVersionString(text);
        library.put("versionString", text.toString());
        TzJavaApi.TZBVERSION version = new TzJavaApi.TZBVERSION();
        if (TzJavaApi.TzbQueryInfo2(0, LIBRARY_VERSION, version) != 0) {
            putVersion(library, version);
        }
        return library;
    }

    private Map<String, Object> runtime(String description) {
        Map<String, Object> runtime = new LinkedHashMap<>();
        runtime.put("description", description);
        TzJavaApi.TZBVERSION version = new TzJavaApi.TZBVERSION();
        if (TzJavaApi.TzbQueryInfo2(0, RUNTIME_VERSION, version) != 0) {
            putVersion(runtime, version);
        } else {
            failed("TzbQueryInfo2", "runtime version");
        }
        runtime.put("version2", u32(TzJavaApi.TzbGetVersion2(0)));
        runtime.put("version3", u32(TzJavaApi.TzbGetVersion3(0)));
        return runtime;
    }

    private static void putVersion(Map<String, Object> map, TzJavaApi.TZBVERSION v) {
        map.put("version", u16(v.usVersion) + "." + u16(v.usSubVersion));
        map.put("build", (long) u16(v.usBuild));
        map.put("count", (long) u16(v.usCount));
        map.put("date", String.format("%04d-%02d-%02d", u16(v.usYear), v.bMonth & 0xFF, v.bDay & 0xFF));
    }

    private List<Object> ports() {
        List<Object> ports = new ArrayList<>();
        for (String name : enumerate(true)) {
            Map<String, Object> port = new LinkedHashMap<>();
            port.put("name", name);
            TzJavaApi.TZBPORTNAME portName = new TzJavaApi.TZBPORTNAME();
            if (TzJavaApi.TzbQueryPort2(0, QUERY_PORT_NAME, name, portName) != 0) {
                port.put("number", portName.lPort);
                port.put("flags", portName.flCtrl);
            } else {
                failed("TzbQueryPort2", "port " + name);
            }
            TzJavaApi.TZBPORT address = new TzJavaApi.TZBPORT();
            if (TzJavaApi.TzbQueryPort2(0, 0, name, address) != 0) {
                port.put("address", address.ulAddress);
            } else {
                failed("TzbQueryPort2", "address of port " + name);
            }
            port.put("boxes", boxes(name));
            ports.add(port);
        }
        return ports;
    }

    /** Port or server names, by index, as long as the runtime counts them. */
    private List<String> enumerate(boolean ports) {
        List<String> names = new ArrayList<>();
        for (int i = 0;; i++) {
            StringBuffer name = new StringBuffer();
            int count = ports ? TzJavaApi.TzbEnumPorts2(i, 0, name) : TzJavaApi.TzbEnumServers2(i, name);
            if (count == 0) {
                // An empty machine answers the first index with "no more items".
                if (i > 0 || TzJavaApi.TzbGetLastError() != 17) {
                    failed(ports ? "TzbEnumPorts2" : "TzbEnumServers2", "index " + i);
                }
                return names;
            }
            names.add(name.toString());
            if (i + 1 >= count) {
                return names;
            }
        }
    }

    private List<Object> boxes(String port) {
        List<Object> boxes = new ArrayList<>();
        TzJavaApi.TZBBOXLIST list = new TzJavaApi.TZBBOXLIST();
        list.atzbsr = new TzJavaApi.TZBSERIAL[LIST_SLOTS];
        if (TzJavaApi.TzbListPort2(0, 0, port, list) == 0) {
            failed("TzbListPort2", "port " + port);
            return boxes;
        }
        int count = Math.min(u16(list.cBox), LIST_SLOTS);
        if (u16(list.cBox) > LIST_SLOTS) {
            note("port " + port + " has " + u16(list.cBox) + " boxes; the first " + LIST_SLOTS + " are shown");
        }
        for (int i = 0; i < count; i++) {
            boxes.add(box(port, list.atzbsr[i]));
        }
        return boxes;
    }

    private Map<String, Object> box(String port, TzJavaApi.TZBSERIAL serial) {
        Map<String, Object> box = new LinkedHashMap<>();
        String what = "box " + serial.ulSerial + " on " + port;
        box.put("serial", serial.ulSerial);
        box.put("mask", (long) u16(serial.usMask));
        TzJavaApi.TZBBOXCONFIG config = new TzJavaApi.TZBBOXCONFIG();
        int pageCount = 0;
        if (TzJavaApi.TzbListBox2(0, 0, 0, port, serial, config) != 0) {
            box.put("version", (long) u16(config.usVersion));
            box.put("flags", config.flCtrl);
            box.put("programCount", config.ulProgramCount);
            box.put("config", config.ulConfig);
            box.put("extMemPages", (long) u16(config.usExtMemSize));
            box.put("asicBuild", (long) u16(config.usAsicBuild));
            pageCount = u16(config.usExtMemSize);
        } else {
            failed("TzbListBox2", "configuration of " + what);
        }
        List<Object> entries = new ArrayList<>();
        TzJavaApi.TZBBOXDATA data = new TzJavaApi.TZBBOXDATA();
        long size = TzJavaApi.TzbListBox2(0, 0, 0, port, serial, data);
        if (size != 0) {
            int count = Math.min(u16(data.cEntry), LIST_SLOTS);
            for (int i = 0; i < count; i++) {
                TzJavaApi.TZBBOXENTRY e = data.atzbbxe[i];
                Map<String, Object> entry = new LinkedHashMap<>();
                entry.put("index", (long) i + 1);
                entry.put("firmCode", e.ulFirmCode);
                entry.put("userCode", e.ulUserCode);
                entry.put("data1", e.ulData1);
                entry.put("data2", e.ulData2);
                entry.put("flags", e.flCtrl);
                entries.add(entry);
            }
            if (u16(data.cEntry) > LIST_SLOTS) {
                note(what + " has " + u16(data.cEntry) + " entries; the first " + LIST_SLOTS + " are shown");
            }
        } else {
            failed("TzbListBox2", "entry table of " + what);
        }
        box.put("entries", entries);
        if (pages) {
            box.put("pages", pages(port, serial, pageCount, what));
        }
        return box;
    }

    private List<Object> pages(String port, TzJavaApi.TZBSERIAL serial, int count, String what) {
        List<Object> list = new ArrayList<>();
        for (int i = 0; i < count; i++) {
            TzJavaApi.TZBEXTMEM page = new TzJavaApi.TZBEXTMEM();
            page.iPage = (short) i;
            page.abSignature = new byte[8];
            page.abData = new byte[32];
            if (TzJavaApi.TzbListBox2(0, 0, port, serial, page) == 0) {
                failed("TzbListBox2", "page " + i + " of " + what);
                continue;
            }
            Map<String, Object> map = new LinkedHashMap<>();
            map.put("page", (long) i);
            map.put("signature", hex(page.abSignature));
            map.put("data", hex(page.abData));
            list.add(map);
        }
        return list;
    }

    /** Opens the requested entry, or the first entry of the first box. */
    private Map<String, Object> openEntry(List<Object> ports) {
        long[] codes = open;
        if (codes == null) {
            codes = firstEntry(ports);
            if (codes == null) {
                return null;
            }
        }
        String what = "firm " + codes[0] + ", user " + codes[1];
        int handle = TzJavaApi.TzbOpen2(0, 0, null, codes[0], codes[1], null);
        if (handle == 0) {
            failed("TzbOpen2", what);
            return null;
        }
        Map<String, Object> opened = new LinkedHashMap<>();
        opened.put("firmCode", codes[0]);
        opened.put("userCode", codes[1]);
        long h = u32(handle);
        opened.put("handle", h);
        TzJavaApi.TZBOPENENTRY entry = new TzJavaApi.TZBOPENENTRY();
        entry.pszPort = new StringBuffer();
        entry.tzbsr = new TzJavaApi.TZBSERIAL();
        if (TzJavaApi.TzbQueryEntry2(h, 0, entry) != 0) {
            opened.put("port", entry.pszPort.toString());
            opened.put("portNumber", entry.lPort);
            opened.put("serial", entry.tzbsr.ulSerial);
            opened.put("entry", (long) u16(entry.usEntry));
            opened.put("flags", entry.flCtrl);
        } else {
            failed("TzbQueryEntry2", "description of " + what);
        }
        TzJavaApi.TZBBOXENTRY data = new TzJavaApi.TZBBOXENTRY();
        if (TzJavaApi.TzbQueryEntry2(h, 0, data) != 0) {
            opened.put("data1", data.ulData1);
            opened.put("data2", data.ulData2);
        } else {
            failed("TzbQueryEntry2", "data of " + what);
        }
        TzJavaApi.TZBSTATUS status = new TzJavaApi.TZBSTATUS();
        if (TzJavaApi.TzbQueryStatus2(h, 0, status) != 0) {
            opened.put("statusFlags", (long) u16(status.usFlags));
            opened.put("driverInterface", (long) u16(status.usDrvInt));
        } else {
            failed("TzbQueryStatus2", what);
        }
        TzJavaApi.TZBSYSTEM system = new TzJavaApi.TZBSYSTEM();
        system.pszServerName = new StringBuffer();
        if (TzJavaApi.TzbQuerySystem2(h, 0, system, 0) != 0) {
            opened.put("systemFlags", system.flCtrl);
            opened.put("server", system.pszServerName.toString());
            opened.put("maxUsers", (long) u16(system.cMaxUser));
            opened.put("freeUsers", (long) u16(system.cFreeUser));
        } else {
            failed("TzbQuerySystem2", what);
        }
        if (TzJavaApi.TzbClose2(h) == 0) {
            failed("TzbClose2", what);
        }
        return opened;
    }

    @SuppressWarnings("unchecked")
    private static long[] firstEntry(List<Object> ports) {
        for (Object port : ports) {
            for (Object box : (List<Object>) ((Map<String, Object>) port).get("boxes")) {
                List<Object> entries = (List<Object>) ((Map<String, Object>) box).get("entries");
                if (!entries.isEmpty()) {
                    Map<String, Object> entry = (Map<String, Object>) entries.get(0);
                    return new long[] {(Long) entry.get("firmCode"), (Long) entry.get("userCode")};
                }
            }
        }
        return null;
    }

    private List<Object> servers() {
        List<Object> servers = new ArrayList<>();
        List<String> names = enumerate(false);
        for (int i = 0; i < names.size(); i++) {
            Map<String, Object> server = new LinkedHashMap<>();
            server.put("name", names.get(i));
            TzJavaApi.TZMSERVER record = new TzJavaApi.TZMSERVER();
            record.pszName = new StringBuffer();
            record.pszDescription = new StringBuffer();
            record.tzbia = new TzJavaApi.TZBIPADDR();
            record.tzbia.aus = new short[8];
            if (TzJavaApi.TzmQueryNetServer(i, 0, record) != 0) {
                server.put("address", address(record.tzbia.aus));
                server.put("description", record.pszDescription.toString());
                server.put("update", record.idUpdate);
                server.put("clustersAvailable", (long) u16(record.cAvailCluster));
                server.put("clustersInUse", (long) u16(record.cUsedCluster));
            } else {
                failed("TzmQueryNetServer", "server " + names.get(i));
            }
            server.put("clusters", clusters(i, names.get(i)));
            servers.add(server);
        }
        return servers;
    }

    private List<Object> clusters(int server, String name) {
        List<Object> clusters = new ArrayList<>();
        for (int first = 0;;) {
            TzJavaApi.TZMCLUSTERLIST list = new TzJavaApi.TZMCLUSTERLIST();
            list.atzmclu = new TzJavaApi.TZMCLUSTER[CLUSTER_SLOTS];
            for (int i = 0; i < CLUSTER_SLOTS; i++) {
                list.atzmclu[i] = new TzJavaApi.TZMCLUSTER();
                list.atzmclu[i].szName = new StringBuffer();
            }
            if (TzJavaApi.TzmQueryNetCluster(server, 0, first, list) == 0) {
                failed("TzmQueryNetCluster", "server " + name);
                return clusters;
            }
            int count = Math.min(u16(list.cEntry), CLUSTER_SLOTS);
            for (int i = 0; i < count; i++) {
                TzJavaApi.TZMCLUSTER c = list.atzmclu[i];
                Map<String, Object> cluster = new LinkedHashMap<>();
                cluster.put("id", (long) u16(c.idCluster));
                cluster.put("name", c.szName.toString());
                cluster.put("firmCode", c.ulFirmCode);
                cluster.put("userCode", c.ulUserCode);
                cluster.put("maxUsers", (long) u16(c.cMaxUser));
                cluster.put("freeUsers", (long) u16(c.cFreeUser));
                clusters.add(cluster);
            }
            if (count == 0 || u16(list.cSubsequent) == 0) {
                return clusters;
            }
            first += count;
        }
    }

    // ---------------------------------------------------------------------
    // Numbers and texts

    static int u16(short value) {
        return value & 0xFFFF;
    }

    static long u32(int value) {
        return value & 0xFFFFFFFFL;
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes) {
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }

    /** IPv4 (as ::ffff:a.b.c.d) in dotted form, anything else as eight groups. */
    static String address(short[] words) {
        boolean v4 = words[5] == (short) 0xFFFF;
        for (int i = 0; i < 5; i++) {
            v4 &= words[i] == 0;
        }
        if (v4) {
            return (u16(words[6]) >> 8) + "." + (u16(words[6]) & 0xFF) + "." + (u16(words[7]) >> 8) + "."
                    + (u16(words[7]) & 0xFF);
        }
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < 8; i++) {
            text.append(i == 0 ? "" : ":").append(Integer.toHexString(u16(words[i])));
        }
        return text.toString();
    }

    // ---------------------------------------------------------------------
    // Output

    /** The report as JSON: maps, lists, texts, numbers and null. */
    static final class Json {
        private Json() {}

        static String write(Object value) {
            StringBuilder out = new StringBuilder();
            write(value, out, "");
            return out.toString();
        }

        @SuppressWarnings("unchecked")
        private static void write(Object value, StringBuilder out, String indent) {
            String inner = indent + "  ";
            if (value instanceof Map) {
                Map<String, Object> map = (Map<String, Object>) value;
                if (map.isEmpty()) {
                    out.append("{}");
                    return;
                }
                out.append("{\n");
                int n = 0;
                for (Map.Entry<String, Object> e : map.entrySet()) {
                    out.append(inner);
                    string(e.getKey(), out);
                    out.append(": ");
                    write(e.getValue(), out, inner);
                    out.append(++n < map.size() ? ",\n" : "\n");
                }
                out.append(indent).append('}');
            } else if (value instanceof List) {
                List<Object> list = (List<Object>) value;
                if (list.isEmpty()) {
                    out.append("[]");
                    return;
                }
                out.append("[\n");
                for (int i = 0; i < list.size(); i++) {
                    out.append(inner);
                    write(list.get(i), out, inner);
                    out.append(i + 1 < list.size() ? ",\n" : "\n");
                }
                out.append(indent).append(']');
            } else if (value instanceof String) {
                string((String) value, out);
            } else if (value == null) {
                out.append("null");
            } else {
                out.append(value);
            }
        }

        private static void string(String text, StringBuilder out) {
            out.append('"');
            for (int i = 0; i < text.length(); i++) {
                char c = text.charAt(i);
                if (c == '"' || c == '\\') {
                    out.append('\\').append(c);
                } else if (c < 0x20) {
                    out.append(String.format("\\u%04x", (int) c));
                } else {
                    out.append(c);
                }
            }
            out.append('"');
        }
    }

    /** The report as aligned tables. */
    static final class Tables {
        private Tables() {}

        @SuppressWarnings("unchecked")
        static void write(Map<String, Object> report, PrintStream out) {
            Map<String, Object> library = (Map<String, Object>) report.get("library");
            Map<String, Object> runtime = (Map<String, Object>) report.get("runtime");
            List<String[]> rows = new ArrayList<>();
            rows.add(new String[] {"Library", text(library.get("versionString"))});
            rows.add(new String[] {"Library version", version(library)});
            rows.add(new String[] {"Runtime", text(runtime.get("description"))});
            rows.add(new String[] {"Runtime version", version(runtime)});
            rows.add(new String[] {"TzbGetVersion2", hex32(runtime.get("version2"))});
            rows.add(new String[] {"TzbGetVersion3", hex32(runtime.get("version3"))});
            table(out, "Versions", null, rows);

            List<Object> ports = (List<Object>) report.get("ports");
            rows = new ArrayList<>();
            List<String[]> boxRows = new ArrayList<>();
            List<String[]> entryRows = new ArrayList<>();
            List<String[]> pageRows = new ArrayList<>();
            for (Object p : ports) {
                Map<String, Object> port = (Map<String, Object>) p;
                List<Object> boxes = (List<Object>) port.get("boxes");
                rows.add(new String[] {text(port.get("name")), text(port.get("number")), hex32(port.get("flags")),
                    hex32(port.get("address")), String.valueOf(boxes.size())});
                for (Object b : boxes) {
                    Map<String, Object> box = (Map<String, Object>) b;
                    String name = text(port.get("name"));
                    String serial = text(box.get("serial"));
                    boxRows.add(new String[] {name, serial, hex16(box.get("mask")), text(box.get("version")),
                        hex32(box.get("flags")), text(box.get("programCount")), hex32(box.get("config")),
                        text(box.get("extMemPages")), hex16(box.get("asicBuild"))});
                    for (Object e : (List<Object>) box.get("entries")) {
                        Map<String, Object> entry = (Map<String, Object>) e;
                        entryRows.add(new String[] {name, serial, text(entry.get("index")),
                            text(entry.get("firmCode")), text(entry.get("userCode")), hex32(entry.get("data1")),
                            hex32(entry.get("data2")), hex32(entry.get("flags"))});
                    }
                    for (Object g : box.containsKey("pages") ? (List<Object>) box.get("pages") : List.of()) {
                        Map<String, Object> page = (Map<String, Object>) g;
                        pageRows.add(new String[] {name, serial, text(page.get("page")), text(page.get("signature")),
                            text(page.get("data"))});
                    }
                }
            }
            table(out, "Ports", new String[] {"Port", "Number", "Flags", "Address", "Boxes"}, rows);
            table(out, "Boxes", new String[] {"Port", "Serial", "Mask", "Version", "Flags", "Programs", "Config",
                "Pages", "ASIC"}, boxRows);
            table(out, "Entries", new String[] {"Port", "Serial", "Entry", "Firm code", "User code", "Data 1",
                "Data 2", "Flags"}, entryRows);
            if (!pageRows.isEmpty()) {
                table(out, "Extended memory", new String[] {"Port", "Serial", "Page", "Signature", "Data"}, pageRows);
            }

            Map<String, Object> opened = (Map<String, Object>) report.get("openedEntry");
            if (opened != null) {
                rows = new ArrayList<>();
                rows.add(new String[] {"Handle", hex32(opened.get("handle"))});
                rows.add(new String[] {"Port", text(opened.get("port")) + " (" + text(opened.get("portNumber")) + ")"});
                rows.add(new String[] {"Serial", text(opened.get("serial"))});
                rows.add(new String[] {"Entry", text(opened.get("entry"))});
                rows.add(new String[] {"Data", hex32(opened.get("data1")) + " " + hex32(opened.get("data2"))});
                rows.add(new String[] {"Status", "flags " + hex16(opened.get("statusFlags")) + ", driver interface "
                    + text(opened.get("driverInterface"))});
                rows.add(new String[] {"System", "flags " + hex32(opened.get("systemFlags")) + ", users "
                    + text(opened.get("freeUsers")) + " free of " + text(opened.get("maxUsers"))
                    + (text(opened.get("server")).isEmpty() ? "" : ", server " + text(opened.get("server")))});
                table(out, "Opened entry (firm code " + opened.get("firmCode") + ", user code "
                    + opened.get("userCode") + ")", null, rows);
            }

            rows = new ArrayList<>();
            List<String[]> clusterRows = new ArrayList<>();
            for (Object s : (List<Object>) report.get("servers")) {
                Map<String, Object> server = (Map<String, Object>) s;
                rows.add(new String[] {text(server.get("name")), text(server.get("address")),
                    text(server.get("update")), text(server.get("clustersAvailable")),
                    text(server.get("clustersInUse")), text(server.get("description"))});
                for (Object c : (List<Object>) server.get("clusters")) {
                    Map<String, Object> cluster = (Map<String, Object>) c;
                    clusterRows.add(new String[] {text(server.get("name")), text(cluster.get("id")),
                        text(cluster.get("name")), text(cluster.get("firmCode")), text(cluster.get("userCode")),
                        text(cluster.get("maxUsers")), text(cluster.get("freeUsers"))});
                }
            }
            table(out, "Key servers", new String[] {"Server", "Address", "Update", "Clusters", "In use",
                "Description"}, rows);
            table(out, "Clusters", new String[] {"Server", "Id", "Name", "Firm code", "User code", "Users",
                "Free"}, clusterRows);
        }

        private static String text(Object value) {
            return value == null ? "-" : value.toString();
        }

        private static String hex32(Object value) {
            return value == null ? "-" : String.format("0x%08X", (Long) value);
        }

        private static String hex16(Object value) {
            return value == null ? "-" : String.format("0x%04X", (Long) value);
        }

        private static String version(Map<String, Object> map) {
            if (!map.containsKey("version")) {
                return "-";
            }
            return map.get("version") + " build " + map.get("build") + " (" + map.get("date") + ")";
        }

        /** A title, a header line (unless headers is null) and rows, in columns two blanks apart. */
        static void table(PrintStream out, String title, String[] headers, List<String[]> rows) {
            out.println(title);
            List<String[]> all = new ArrayList<>();
            if (headers != null) {
                all.add(headers);
            }
            all.addAll(rows);
            if (rows.isEmpty()) {
                out.println("  (none)");
                out.println();
                return;
            }
            int[] widths = new int[all.get(0).length];
            for (String[] row : all) {
                for (int i = 0; i < row.length; i++) {
                    widths[i] = Math.max(widths[i], row[i].length());
                }
            }
            for (String[] row : all) {
                StringBuilder line = new StringBuilder("  ");
                for (int i = 0; i < row.length; i++) {
                    line.append(row[i]);
                    if (i + 1 < row.length) {
                        line.append(" ".repeat(widths[i] - row[i].length() + 2));
                    }
                }
                out.println(line);
            }
            out.println();
        }
    }
}
