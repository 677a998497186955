package com.morvane.samples;

import com.morvane.tz.BoxConfig;
import com.morvane.tz.BoxEntry;
import com.morvane.tz.Cluster;
import com.morvane.tz.EntryDescription;
import com.morvane.tz.EntryStatus;
import com.morvane.tz.KeyRuntime;
import com.morvane.tz.OpenedEntry;
import com.morvane.tz.Page;
import com.morvane.tz.PortInfo;
import com.morvane.tz.Serial;
import com.morvane.tz.Server;
import com.morvane.tz.SystemInfo;
import com.morvane.tz.TzException;
import com.morvane.tz.Version;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Supplier;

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
 * exit status is non-zero. When the runtime cannot read its key file, it
 * says so itself and the report ends at once with status 3.
 *
 * <p>The tables are written in the charset of the console (the locale's);
 * the JSON is always UTF-8, so that a program reading it gets every name as
 * it is whatever the locale.
 *
 * <p>With {@code --snapshot FILE} it writes no report but a key file of the
 * simulated runtime that shows this machine as the runtime reports it
 * ({@link Snapshot}).
 */
public final class KeyInfo {
    /** Exit status: the report is complete. */
    public static final int EXIT_OK = 0;
    /** Exit status: at least one runtime call failed. */
    public static final int EXIT_CALL_FAILED = 1;
    /** Exit status: the command line is not understood. */
    public static final int EXIT_USAGE = 2;
    /** Exit status: the library or the runtime cannot be loaded, or the runtime cannot read its key file. */
    public static final int EXIT_NO_RUNTIME = 3;
    /** Exit status: the snapshot file cannot be written ({@code --snapshot}). */
    public static final int EXIT_NOT_WRITTEN = 5;

    static final String USAGE = String.join("\n",
            "usage: KeyInfo [--json] [--pages] [--open FIRM:USER] [--version] [--help]",
            "       KeyInfo --snapshot FILE",
            "",
            "Reports the hardware keys this machine's key runtime sees.",
            "",
            "  --json             print the report as JSON instead of tables",
            "  --pages            include the extended-memory pages of every box",
            "  --open FIRM:USER   open the entry with this firm and user code (each decimal or 0x",
            "                     hexadecimal, 0 to 4294967295) and show its status and",
            "                     description; without it the first entry of the first box is opened",
            "  --snapshot FILE    write a key file of the simulated runtime that shows this machine",
            "                     as the runtime reports it (ports, boxes, entries, pages, key",
            "                     servers, clusters) instead of the report; what it cannot carry",
            "                     is listed in its comments",
            "  --version          print the version of this program",
            "  --help             print this text",
            "",
            "Exit status: 0 complete report, 1 a runtime call failed, 2 bad command line,",
            "3 the library, the runtime or the simulated runtime's key file cannot be read,",
            "5 the snapshot file cannot be written. A snapshot with a failed call is written",
            "with what could be read (status 1); with status 3 or 5 nothing is written.",
            "");

    /** The largest firm or user code: both are unsigned 32-bit numbers. */
    static final long MAX_CODE = 0xFFFFFFFFL;

    private final boolean pages;
    private final long[] open;
    private final RuntimeCalls calls;

    private KeyInfo(boolean pages, long[] open, PrintStream err) {
        this.pages = pages;
        this.open = open;
        this.calls = new RuntimeCalls(err);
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
        String snapshot = null;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--help", "-h" -> {
                    out.print(USAGE);
                    return EXIT_OK;
                }
                case "--version" -> {
                    out.println("KeyInfo " + version());
                    return EXIT_OK;
                }
                case "--json" -> json = true;
                case "--pages" -> pages = true;
                case "--open" -> {
                    if (i + 1 == args.length) {
                        err.println("KeyInfo: --open needs FIRM:USER (see --help)");
                        return EXIT_USAGE;
                    }
                    open = parseCodes(args[++i]);
                    if (open == null) {
                        err.println("KeyInfo: --open " + args[i] + ": expected FIRM:USER, each decimal or 0x"
                                + " hexadecimal from 0 to " + MAX_CODE + " (see --help)");
                        return EXIT_USAGE;
                    }
                }
                case "--snapshot" -> {
                    if (i + 1 == args.length || args[i + 1].isEmpty() || args[i + 1].startsWith("-")) {
                        err.println("KeyInfo: --snapshot needs FILE (a name that starts with - as ./-name;"
                                + " see --help)");
                        return EXIT_USAGE;
                    }
                    snapshot = args[++i];
                }
                default -> {
                    err.println("KeyInfo: " + (args[i].startsWith("-") ? "unknown option " : "unexpected argument ")
                            + args[i] + " (see --help)");
                    return EXIT_USAGE;
                }
            }
        }
        if (snapshot != null) {
            if (json || pages || open != null) {
                err.println("KeyInfo: --snapshot writes a key file and takes no other option (see --help)");
                return EXIT_USAGE;
            }
            return Snapshot.take(snapshot, out, err);
        }
        KeyInfo info = new KeyInfo(pages, open, err);
        Map<String, Object> report;
        try {
            report = info.collect();
        } catch (UnsatisfiedLinkError e) {
            err.println("KeyInfo: the library tezraljni64 cannot be loaded: " + e.getMessage());
            return EXIT_NO_RUNTIME;
        } catch (RuntimeCalls.Unusable e) {
            return EXIT_NO_RUNTIME;
        }
        if (json) {
            byte[] bytes = (Json.write(report) + System.lineSeparator()).getBytes(StandardCharsets.UTF_8);
            out.write(bytes, 0, bytes.length);
            out.flush();
        } else {
            Tables.write(report, out);
        }
        return info.calls.errors().isEmpty() ? EXIT_OK : EXIT_CALL_FAILED;
    }

    /** The version of this program, from its jar's manifest. */
    static String version() {
        String version = KeyInfo.class.getPackage().getImplementationVersion();
        return version == null ? "(version unknown: not run from its jar)" : version;
    }

    /** FIRM:USER as two codes, or null when it is not that. */
    static long[] parseCodes(String text) {
        String[] parts = text.split(":", -1);
        if (parts.length != 2) {
            return null;
        }
        long firm = parseCode(parts[0]);
        long user = parseCode(parts[1]);
        return firm < 0 || user < 0 ? null : new long[] {firm, user};
    }

    /**
     * A firm or user code, as the key files write numbers: decimal digits
     * (a leading zero is still decimal) or 0x and hexadecimal digits, ASCII
     * only, no sign, no blanks, 0 to {@link #MAX_CODE}.
     *
     * @return the code, or -1 when the text is not one
     */
    static long parseCode(String text) {
        int radix = 10;
        int start = 0;
        if (text.length() > 2 && text.charAt(0) == '0' && (text.charAt(1) == 'x' || text.charAt(1) == 'X')) {
            radix = 16;
            start = 2;
        }
        if (start == text.length()) {
            return -1;
        }
        long value = 0;
        for (int i = start; i < text.length(); i++) {
            char c = text.charAt(i);
            int digit = c >= '0' && c <= '9' ? c - '0'
                    : radix == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : radix == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) {
                return -1;
            }
            value = value * radix + digit;
            if (value > MAX_CODE) {
                return -1;
            }
        }
        return value;
    }

    // ---------------------------------------------------------------------
    // Collecting the report

    private Map<String, Object> collect() {
        Map<String, Object> report = new LinkedHashMap<>();
        Map<String, Object> library = new LinkedHashMap<>();
        library.put("versionString", KeyRuntime.libraryVersionText());
        try {
            putVersion(library, KeyRuntime.libraryVersion());
        } catch (TzException e) {
            // Shown as "-", like any missing value.
        }
        report.put("library", library);
        String description = calls.runtimeDescription();
        if (description == null) {
            description = "";
        }
        Map<String, Object> runtime = new LinkedHashMap<>();
        runtime.put("description", description);
        putVersion(runtime, calls.attempt("runtime version", KeyRuntime::runtimeVersion));
        runtime.put("version2", KeyRuntime.version2());
        runtime.put("version3", KeyRuntime.version3());
        report.put("runtime", runtime);
        List<Object> ports = ports(report);
        report.put("ports", ports);
        report.put("openedEntry", openEntry(ports));
        report.put("servers", servers(report));
        report.put("errors", new ArrayList<Object>(calls.errors()));
        // The lists not read, after the lists themselves.
        Object notRead = report.remove("notRead");
        if (notRead != null) {
            report.put("notRead", notRead);
        }
        return report;
    }

    /**
     * A list the runtime answers, or null when the call failed: the failure
     * is reported, and the owner's {@code notRead} map names the list with
     * the error's name, so that the report shows the list as not read
     * rather than as empty.
     */
    private <T> List<T> list(Map<String, Object> owner, String key, String what, Supplier<List<T>> call) {
        try {
            return call.get();
        } catch (TzException e) {
            calls.failed(e, what);
            @SuppressWarnings("unchecked")
            Map<String, Object> notRead = (Map<String, Object>) owner.computeIfAbsent("notRead",
                    k -> new LinkedHashMap<String, Object>());
            notRead.put(key, e.errorName());
            return null;
        }
    }

    private static void putVersion(Map<String, Object> map, Version v) {
        if (v != null) {
            map.put("version", v.major() + "." + v.minor());
            map.put("build", (long) v.build());
            map.put("count", (long) v.count());
            map.put("date", v.date());
        }
    }

    private List<Object> ports(Map<String, Object> report) {
        List<String> names = list(report, "ports", "", KeyRuntime::ports);
        if (names == null) {
            return null;
        }
        List<Object> ports = new ArrayList<>();
        for (String name : names) {
            Map<String, Object> port = new LinkedHashMap<>();
            port.put("name", name);
            PortInfo info = calls.attempt("port " + name, () -> KeyRuntime.port(name));
            if (info != null) {
                port.put("number", (long) info.number());
                port.put("flags", info.flags());
            }
            Long address = calls.attempt("address of port " + name, () -> KeyRuntime.portAddress(name));
            if (address != null) {
                port.put("address", address);
            }
            List<Serial> serials = list(port, "boxes", "port " + name, () -> KeyRuntime.boxes(name));
            List<Object> boxes = serials == null ? null : new ArrayList<>();
            for (Serial serial : orEmpty(serials)) {
                boxes.add(box(name, serial));
            }
            port.put("boxes", boxes);
            moveLast(port, "notRead");
            ports.add(port);
        }
        return ports;
    }

    private static <T> List<T> orEmpty(List<T> list) {
        return list == null ? List.of() : list;
    }

    /** Puts a key of the map, when it is there, after the others. */
    private static void moveLast(Map<String, Object> map, String key) {
        Object value = map.remove(key);
        if (value != null) {
            map.put(key, value);
        }
    }

    private Map<String, Object> box(String port, Serial serial) {
        Map<String, Object> box = new LinkedHashMap<>();
        String what = "box " + serial.serial() + " on " + port;
        box.put("serial", serial.serial());
        box.put("mask", (long) serial.mask());
        BoxConfig config = calls.attempt("configuration of " + what, () -> KeyRuntime.boxConfig(port, serial));
        if (config != null) {
            box.put("version", (long) config.version());
            box.put("flags", config.flags());
            box.put("programCount", config.programCount());
            box.put("config", config.config());
            box.put("extMemPages", (long) config.extMemPages());
            box.put("asicBuild", (long) config.asicBuild());
        }
        List<BoxEntry> table = list(box, "entries", "entry table of " + what, () -> KeyRuntime.entries(port, serial));
        List<Object> entries = table == null ? null : new ArrayList<>();
        for (int i = 0; table != null && i < table.size(); i++) {
            BoxEntry e = table.get(i);
            Map<String, Object> entry = new LinkedHashMap<>();
            entry.put("index", (long) i + 1);
            entry.put("firmCode", e.firmCode());
            entry.put("userCode", e.userCode());
            entry.put("data1", e.data1());
            entry.put("data2", e.data2());
            entry.put("flags", e.flags());
            entries.add(entry);
        }
        box.put("entries", entries);
        if (pages) {
            List<Object> list = new ArrayList<>();
            for (int i = 0; config != null && i < config.extMemPages(); i++) {
                int number = i;
                Page page = calls.attempt("page " + i + " of " + what, () -> KeyRuntime.page(port, serial, number));
                if (page != null) {
                    Map<String, Object> map = new LinkedHashMap<>();
                    map.put("page", (long) i);
                    map.put("signature", HexFormat.of().withUpperCase().formatHex(page.signature()));
                    map.put("data", HexFormat.of().withUpperCase().formatHex(page.data()));
                    list.add(map);
                }
            }
            box.put("pages", list);
        }
        moveLast(box, "notRead");
        return box;
    }

    /** Opens the requested entry, or the first entry of the first box. */
    private Map<String, Object> openEntry(List<Object> ports) {
        long[] codes = open != null ? open : firstEntry(ports);
        if (codes == null) {
            return null;
        }
        String what = "firm " + codes[0] + ", user " + codes[1];
        OpenedEntry entry = calls.attempt(what, () -> KeyRuntime.open(codes[0], codes[1]));
        if (entry == null) {
            return null;
        }
        Map<String, Object> opened = new LinkedHashMap<>();
        opened.put("firmCode", codes[0]);
        opened.put("userCode", codes[1]);
        opened.put("handle", entry.handle());
        EntryDescription description = calls.attempt("description of " + what, entry::description);
        if (description != null) {
            opened.put("port", description.port());
            opened.put("portNumber", description.portNumber());
            opened.put("serial", description.serial().serial());
            opened.put("entry", (long) description.entry());
            opened.put("flags", description.flags());
        }
        BoxEntry data = calls.attempt("data of " + what, entry::data);
        if (data != null) {
            opened.put("data1", data.data1());
            opened.put("data2", data.data2());
        }
        EntryStatus status = calls.attempt(what, entry::status);
        if (status != null) {
            opened.put("statusFlags", (long) status.flags());
            opened.put("driverInterface", (long) status.driverInterface());
        }
        SystemInfo system = calls.attempt(what, entry::system);
        if (system != null) {
            opened.put("systemFlags", system.flags());
            opened.put("server", system.serverName());
            opened.put("maxUsers", (long) system.maxUsers());
            opened.put("freeUsers", (long) system.freeUsers());
        }
        calls.attempt(what, () -> {
            entry.close();
            return null;
        });
        return opened;
    }

    @SuppressWarnings("unchecked")
    private static long[] firstEntry(List<Object> ports) {
        for (Object port : orEmpty(ports)) {
            for (Object box : orEmpty((List<Object>) ((Map<String, Object>) port).get("boxes"))) {
                List<Object> entries = (List<Object>) ((Map<String, Object>) box).get("entries");
                if (entries != null && !entries.isEmpty()) {
                    Map<String, Object> entry = (Map<String, Object>) entries.get(0);
                    return new long[] {(Long) entry.get("firmCode"), (Long) entry.get("userCode")};
                }
            }
        }
        return null;
    }

    private List<Object> servers(Map<String, Object> report) {
        List<String> names = list(report, "servers", "", KeyRuntime::serverNames);
        if (names == null) {
            return null;
        }
        List<Object> servers = new ArrayList<>();
        for (int i = 0; i < names.size(); i++) {
            int index = i;
            String name = names.get(i);
            Map<String, Object> server = new LinkedHashMap<>();
            server.put("name", name);
            Server state = calls.attempt("server " + name, () -> KeyRuntime.server(index));
            if (state != null) {
                server.put("address", state.address().getHostAddress());
                server.put("description", state.description());
                server.put("update", state.update());
                server.put("clustersAvailable", (long) state.clustersAvailable());
                server.put("clustersInUse", (long) state.clustersInUse());
            }
            List<Cluster> list = list(server, "clusters", "server " + name, () -> KeyRuntime.clusters(index));
            List<Object> clusters = list == null ? null : new ArrayList<>();
            for (Cluster c : orEmpty(list)) {
                Map<String, Object> cluster = new LinkedHashMap<>();
                cluster.put("id", (long) c.id());
                cluster.put("name", c.name());
                cluster.put("firmCode", c.firmCode());
                cluster.put("userCode", c.userCode());
                cluster.put("maxUsers", (long) c.maxUsers());
                cluster.put("freeUsers", (long) c.freeUsers());
                clusters.add(cluster);
            }
            server.put("clusters", clusters);
            moveLast(server, "notRead");
            servers.add(server);
        }
        return servers;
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
            List<String> portNotes = notRead(report, "ports", "ports");
            List<String> boxNotes = new ArrayList<>();
            List<String> entryNotes = new ArrayList<>();
            for (Object p : ports == null ? List.of() : ports) {
                Map<String, Object> port = (Map<String, Object>) p;
                List<Object> boxes = (List<Object>) port.get("boxes");
                String name = text(port.get("name"));
                rows.add(new String[] {name, text(port.get("number")), hex32(port.get("flags")),
                    hex32(port.get("address")), boxes == null ? "-" : String.valueOf(boxes.size())});
                boxNotes.addAll(notRead(port, "boxes", "boxes on port " + name));
                for (Object b : boxes == null ? List.of() : boxes) {
                    Map<String, Object> box = (Map<String, Object>) b;
                    String serial = text(box.get("serial"));
                    boxRows.add(new String[] {name, serial, hex16(box.get("mask")), text(box.get("version")),
                        hex32(box.get("flags")), text(box.get("programCount")), hex32(box.get("config")),
                        text(box.get("extMemPages")), hex16(box.get("asicBuild"))});
                    entryNotes.addAll(notRead(box, "entries", "entry table of box " + serial + " on " + name));
                    List<Object> entries = (List<Object>) box.get("entries");
                    for (Object e : entries == null ? List.of() : entries) {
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
            table(out, "Ports", new String[] {"Port", "Number", "Flags", "Address", "Boxes"}, rows, portNotes);
            table(out, "Boxes", new String[] {"Port", "Serial", "Mask", "Version", "Flags", "Programs", "Config",
                "Pages", "ASIC"}, boxRows, boxNotes);
            table(out, "Entries", new String[] {"Port", "Serial", "Entry", "Firm code", "User code", "Data 1",
                "Data 2", "Flags"}, entryRows, entryNotes);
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
                rows.add(new String[] {"Flags", hex32(opened.get("flags"))});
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
            List<String> serverNotes = notRead(report, "servers", "key servers");
            List<String> clusterNotes = new ArrayList<>();
            List<Object> servers = (List<Object>) report.get("servers");
            for (Object s : servers == null ? List.of() : servers) {
                Map<String, Object> server = (Map<String, Object>) s;
                clusterNotes.addAll(notRead(server, "clusters", "clusters of server " + text(server.get("name"))));
                rows.add(new String[] {text(server.get("name")), text(server.get("address")),
                    text(server.get("update")), text(server.get("clustersAvailable")),
                    text(server.get("clustersInUse")), text(server.get("description"))});
                List<Object> clusters = (List<Object>) server.get("clusters");
                for (Object c : clusters == null ? List.of() : clusters) {
                    Map<String, Object> cluster = (Map<String, Object>) c;
                    clusterRows.add(new String[] {text(server.get("name")), text(cluster.get("id")),
                        text(cluster.get("name")), text(cluster.get("firmCode")), text(cluster.get("userCode")),
                        text(cluster.get("maxUsers")), text(cluster.get("freeUsers"))});
                }
            }
            table(out, "Key servers", new String[] {"Server", "Address", "Update", "Clusters", "In use",
                "Description"}, rows, serverNotes);
            table(out, "Clusters", new String[] {"Server", "Id", "Name", "Firm code", "User code", "Users",
                "Free"}, clusterRows, clusterNotes);
        }

        /** The note of a list its owner could not read, for example "entry table of box 500 on USB: not read (MORE_DATA)". */
        @SuppressWarnings("unchecked")
        private static List<String> notRead(Map<String, Object> owner, String key, String what) {
            Map<String, Object> notRead = (Map<String, Object>) owner.get("notRead");
            if (notRead == null || !notRead.containsKey(key)) {
                return List.of();
            }
            return List.of(what + ": not read (" + notRead.get(key) + ")");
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
            return map.get("version") + " build " + map.get("build") + " count " + map.get("count") + " ("
                + map.get("date") + ")";
        }

        /** A title, a header line (unless headers is null) and rows, in columns two blanks apart. */
        static void table(PrintStream out, String title, String[] headers, List<String[]> rows) {
            table(out, title, headers, rows, List.of());
        }

        /**
         * A table followed by its notes, one line each: the lists of the
         * table that could not be read. "(none)" only when the table has
         * neither rows nor notes.
         */
        static void table(PrintStream out, String title, String[] headers, List<String[]> rows, List<String> notes) {
            out.println(title);
            List<String[]> all = new ArrayList<>();
            if (headers != null) {
                all.add(headers);
            }
            all.addAll(rows);
            if (rows.isEmpty()) {
                if (notes.isEmpty()) {
                    out.println("  (none)");
                }
                notes(out, notes);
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
            notes(out, notes);
        }

        private static void notes(PrintStream out, List<String> notes) {
            for (String note : notes) {
                out.println("  " + note);
            }
            out.println();
        }
    }
}
