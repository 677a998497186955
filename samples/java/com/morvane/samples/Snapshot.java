package com.morvane.samples;

import com.morvane.tz.BoxConfig;
import com.morvane.tz.BoxEntry;
import com.morvane.tz.Cluster;
import com.morvane.tz.KeyRuntime;
import com.morvane.tz.OpenedEntry;
import com.morvane.tz.Page;
import com.morvane.tz.PortInfo;
import com.morvane.tz.Serial;
import com.morvane.tz.Server;
import com.morvane.tz.TzException;
import com.morvane.tz.Version;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.HexFormat;
import java.util.List;
import java.util.Set;

/**
 * {@code KeyInfo --snapshot FILE}: writes a key file of the simulated
 * runtime (docs/key-file.md) from what the key runtime of this machine
 * reports, so that a support engineer can rebuild a customer's machine in a
 * test: the runtime's texts and versions, the ports, the boxes with their
 * configuration, entries and readable pages, and the key servers with their
 * clusters and the number of users each serves.
 *
 * <p>The simulated runtime loaded with the snapshot reports what this
 * runtime reported. What the runtime does not report, the snapshot cannot
 * carry: the file says so in comments, in a list at its top and beside each
 * value it had to leave out or make up. Whatever the runtime answers, the
 * file is one the simulated runtime reads: a value the format cannot hold is
 * left out (or, for a name, written with the characters it cannot hold
 * replaced), with a comment.
 *
 * <p>The file is the same bytes for the same machine (no date, no host
 * name), with LF line ends and texts in modified UTF-8, the form the
 * simulated runtime hands its texts to Java in. A runtime call that fails
 * is named on standard error, as in the report, and the snapshot holds what
 * could still be read.
 */
final class Snapshot {
    /** What the runtime does not report: the list at the top of every snapshot. */
    static final String[] CANNOT_CARRY = {
        "- the names of the [Box ...] sections: each box is named by its serial number;",
        "- the names of the users a key server's clusters serve: the runtime reports how",
        "  many users a cluster serves, and they are written as user1, user2, ...;",
        "- the driver interface of a port without an entry: the runtime reports it for an",
        "  opened entry only, so it is read by opening the first entry of the port's first",
        "  box with one;",
        "- a page that cannot be read (written as zeros, with a comment), and entry tables",
        "  and box lists longer than the runtime's records hold (ten): they are left out;",
        "- the flags of key servers and clusters and a cluster's free network users apart",
        "  from its free users: the simulated runtime makes them up itself;",
        "- sessions that programs hold open on local boxes, and the [Faults] of a simulated",
        "  runtime's key file: a snapshot is the machine as it stands, without faults.",
    };

    /** The most clusters a key file gives a server. */
    static final int MAX_CLUSTERS = 200;
    // The limits of names and texts in a key file, in bytes of modified UTF-8.
    static final int MAX_PORT_NAME = 63;
    static final int MAX_TEXT = 255;
    static final int MAX_CLUSTER_NAME = 199;

    private final RuntimeCalls calls;
    /** The key file's lines; a box's section is written aside, then after its port's. */
    private StringBuilder file = new StringBuilder();
    /** Section titles written so far (but boxes'), and the port names among them. */
    private final Set<String> titles = new HashSet<>();
    private final Set<String> portNames = new HashSet<>();
    private final Set<Long> serials = new HashSet<>();
    private final Set<Integer> portNumbers = new HashSet<>();
    private int ports;
    private int boxes;
    private int servers;

    private Snapshot(PrintStream err) {
        this.calls = new RuntimeCalls(err);
    }

    /**
     * Takes the snapshot and writes it to a file.
     *
     * @param path the file; an existing file is replaced
     * @param out where the closing line goes
     * @param err where messages go
     * @return the exit status: {@link KeyInfo#EXIT_OK}, {@link KeyInfo#EXIT_CALL_FAILED} (written, with what
     *     could be read), {@link KeyInfo#EXIT_NO_RUNTIME} (nothing written) or {@link KeyInfo#EXIT_NOT_WRITTEN}
     */
    static int take(String path, PrintStream out, PrintStream err) {
        Snapshot snapshot = new Snapshot(err);
        try {
            snapshot.collect();
        } catch (UnsatisfiedLinkError e) {
            err.println("KeyInfo: the library tezraljni64 cannot be loaded: " + e.getMessage());
            return KeyInfo.EXIT_NO_RUNTIME;
        } catch (RuntimeCalls.Unusable e) {
            return KeyInfo.EXIT_NO_RUNTIME;
        }
        try {
            write(Path.of(path), modifiedUtf8(snapshot.file));
        } catch (IOException | InvalidPathException | SecurityException e) {
            err.println("KeyInfo: --snapshot " + path + ": cannot be written (" + reason(e) + ")");
            return KeyInfo.EXIT_NOT_WRITTEN;
        }
        out.println("KeyInfo: wrote " + path + " (" + count(snapshot.ports, "port") + ", "
                + count(snapshot.boxes, "box") + ", " + count(snapshot.servers, "key server") + ")");
        return snapshot.calls.errors().isEmpty() ? KeyInfo.EXIT_OK : KeyInfo.EXIT_CALL_FAILED;
    }

    /**
     * Writes the file whole or not at all: into a new file beside it, which
     * then takes its place in one step. A file that was there stays as it
     * was when the writing fails (a full disk, a folder in its place).
     */
    static void write(Path path, byte[] bytes) throws IOException {
        Path file = path.toAbsolutePath();
        if (file.getFileName() == null) {
            throw new FileSystemException(path.toString(), null, "not the name of a file");
        }
        Path temporary = file.resolveSibling(file.getFileName() + "." + ProcessHandle.current().pid() + ".tmp");
        try {
            Files.write(temporary, bytes, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE);
            Files.move(temporary, file, StandardCopyOption.ATOMIC_MOVE);
        } finally {
            Files.deleteIfExists(temporary);
        }
    }

    private static String count(int n, String what) {
        return n + " " + what + (n == 1 ? "" : what.endsWith("x") ? "es" : "s");
    }

    /** Why a file cannot be written, in a few words. */
    static String reason(Exception e) {
        if (e instanceof NoSuchFileException) {
            return "its folder does not exist";
        }
        if (e instanceof AccessDeniedException) {
            return "access denied";
        }
        if (e instanceof FileSystemException f && f.getReason() != null) {
            return f.getReason();
        }
        return e.getMessage() != null ? e.getMessage() : e.getClass().getSimpleName();
    }

    // ---------------------------------------------------------------------
    // Asking the runtime

    /** The message of the last failed call. */
    private String lastError() {
        List<String> errors = calls.errors();
        return errors.get(errors.size() - 1);
    }

    private void collect() {
        String description = calls.runtimeDescription();
        comment("A key file of the simulated runtime (docs/key-file.md), written by");
        comment("KeyInfo --snapshot " + KeyInfo.version() + " from what the key runtime of a machine");
        comment("reported. TZSIM_KEYS=<this file> makes the simulated runtime show that machine.");
        comment("");
        comment("What a snapshot cannot carry, because the runtime does not report it:");
        for (String line : CANNOT_CARRY) {
            comment(line);
        }
        runtime(description);
        List<String> names = orEmpty(calls.attempt("", KeyRuntime::ports));
        for (String name : names) {
            port(name);
        }
        List<String> serverNames = orEmpty(calls.attempt("", KeyRuntime::serverNames));
        for (int i = 0; i < serverNames.size(); i++) {
            server(i, serverNames.get(i));
        }
    }

    private static <T> List<T> orEmpty(List<T> list) {
        return list == null ? List.of() : list;
    }

    private void runtime(String description) {
        line("");
        line("[Runtime]");
        if (description == null) {
            comment("Info: not reported (" + lastError() + ")");
        } else {
            value("Info", text("Info", description, MAX_TEXT, false));
        }
        Version v = calls.attempt("runtime version", KeyRuntime::runtimeVersion);
        if (v == null) {
            comment("Version, Date: not reported (" + lastError() + ")");
        } else {
            value("Version", v.major() + "." + v.minor() + "." + v.build() + "." + v.count());
            if (v.year() >= 1 && v.year() <= 9999 && v.month() >= 1 && v.month() <= 12 && v.day() >= 1
                    && v.day() <= 31) {
                value("Date", v.date());
            } else if (v.year() != 0 || v.month() != 0 || v.day() != 0) {
                comment("Date: the runtime reports " + v.date() + ", which a key file cannot hold; left out");
            }
        }
        value("Version2", hex32(KeyRuntime.version2()));
        value("Version3", hex32(KeyRuntime.version3()));
    }

    // ---------------------------------------------------------------------
    // Ports and boxes

    private void port(String reported) {
        PortInfo info = calls.attempt("port " + reported, () -> KeyRuntime.port(reported));
        Long address = calls.attempt("address of port " + reported, () -> KeyRuntime.portAddress(reported));
        List<Serial> serialList = calls.attempt("port " + reported, () -> KeyRuntime.boxes(reported));
        String boxesLeftOut = serialList == null ? lastError() : null;
        line("");
        if (info == null) {
            comment("Port " + shown(reported) + " left out, with its boxes: its number was not reported ("
                    + lastErrorOf("TzbQueryPort2") + ")");
            return;
        }
        if (info.number() < 0 || !portNumbers.add(info.number())) {
            comment("Port " + shown(reported) + " left out, with its boxes: its number " + info.number()
                    + (info.number() < 0 ? " is negative" : " is another port's already")
                    + ", which a key file cannot hold");
            return;
        }
        String name = name("Port", reported, MAX_PORT_NAME);
        if (name == null) {
            return;
        }
        portNames.add(name);
        ports++;
        line("[Port " + name + "]");
        value("Number", Integer.toString(info.number()));
        value("Flags", hex32(info.flags()));
        if (address == null) {
            comment("Address: not reported (" + lastErrorOf("TzbQueryPort2") + ")");
        } else {
            value("Address", hex32(address));
        }
        List<BoxText> texts = new ArrayList<>();
        Integer driverInterface = null;
        boolean tried = false;  // the first entry of the port's first box with one
        String interfaceComment = "Interface: not reported (no box on this port has an entry to open)";
        for (Serial serial : orEmpty(serialList)) {
            BoxText box = box(reported, name, serial);
            texts.add(box);
            if (box.first != null && !tried) {
                tried = true;
                BoxEntry e = box.first;
                String what = "firm " + e.firmCode() + ", user " + e.userCode() + " on port " + reported;
                try (OpenedEntry entry = KeyRuntime.open(reported, e.firmCode(), e.userCode())) {
                    driverInterface = entry.status().driverInterface();
                } catch (TzException failure) {
                    interfaceComment = "Interface: not reported (" + calls.failed(failure, what) + ")";
                }
            }
        }
        if (driverInterface != null) {
            value("Interface", Integer.toString(driverInterface));
        } else {
            comment(interfaceComment);
        }
        if (boxesLeftOut != null) {
            comment("The boxes of this port are left out: " + boxesLeftOut);
        }
        for (BoxText box : texts) {
            line("");
            file.append(box.text);
        }
    }

    /**
     * A box's section, written after its port's, and its first entry (null
     * for none), by which the port's driver interface is read.
     */
    private record BoxText(String text, BoxEntry first) {}

    private BoxText box(String port, String portName, Serial serial) {
        StringBuilder outer = file;
        file = new StringBuilder();
        try {
            BoxEntry first = boxSection(port, portName, serial);
            return new BoxText(file.toString(), first);
        } finally {
            file = outer;
        }
    }

    /** Writes a box's section, or a comment when it is left out; returns its first entry. */
    private BoxEntry boxSection(String port, String portName, Serial serial) {
        String what = "box " + serial.serial() + " on " + port;
        if (serial.serial() == 0 || !serials.add(serial.serial())) {
            comment("Box " + serial.serial() + " on port " + shown(port) + " left out: "
                    + (serial.serial() == 0 ? "serial number 0 stands for any box in a key file"
                            : "another box has that serial number already"));
            return null;
        }
        boxes++;
        line("[Box " + serial.serial() + "]");
        value("Port", portName);
        value("Serial", Long.toString(serial.serial()));
        value("Mask", hex16(serial.mask()));
        BoxConfig config = calls.attempt("configuration of " + what, () -> KeyRuntime.boxConfig(port, serial));
        if (config == null) {
            comment("Version, Flags, ProgramCount, Config, AsicBuild and the pages: not reported (" + lastError()
                    + ")");
        } else {
            value("Version", Integer.toString(config.version()));
            value("Flags", hex32(config.flags()));
            value("ProgramCount", Long.toString(config.programCount()));
            value("Config", hex32(config.config()));
            value("AsicBuild", hex16(config.asicBuild()));
        }
        List<BoxEntry> entries = calls.attempt("entry table of " + what, () -> KeyRuntime.entries(port, serial));
        BoxEntry first = null;
        if (entries == null) {
            comment("Entries: left out (" + lastError() + ")");
        } else {
            Set<List<Long>> codes = new HashSet<>();
            int n = 0;
            for (BoxEntry e : entries) {
                if (!codes.add(List.of(e.firmCode(), e.userCode()))) {
                    comment("An entry of firm code " + e.firmCode() + " and user code " + e.userCode()
                            + " left out: the box has that pair already, which a key file cannot hold");
                    continue;
                }
                if (first == null) {
                    first = e;
                }
                value("Entry" + ++n, e.firmCode() + ", " + e.userCode() + ", " + hex32(e.data1()) + ", "
                        + hex32(e.data2()) + ", " + hex32(e.flags()));
            }
        }
        HexFormat hex = HexFormat.of().withUpperCase();
        for (int i = 0; config != null && i < config.extMemPages(); i++) {
            int number = i;
            Page page = calls.attempt("page " + i + " of " + what, () -> KeyRuntime.page(port, serial, number));
            if (page == null) {
                comment("Page" + i + ": could not be read (" + lastError() + "); written as zeros");
                page = new Page(i, new byte[8], new byte[32]);
            }
            value("Page" + i, hex.formatHex(page.signature()) + ", " + hex.formatHex(page.data()));
        }
        return first;
    }

    // ---------------------------------------------------------------------
    // Key servers

    private void server(int index, String reported) {
        line("");
        if (portNames.contains(clean(reported, MAX_TEXT, false))) {
            comment("Key server " + shown(reported) + " left out: a port has its name, which a key file cannot"
                    + " hold (a program names either where it opens an entry)");
            return;
        }
        String name = name("Server", reported, MAX_TEXT);
        if (name == null) {
            return;
        }
        servers++;
        line("[Server " + name + "]");
        Server state = calls.attempt("server " + reported, () -> KeyRuntime.server(index));
        if (state == null) {
            comment("Address, Description, Update: not reported (" + lastError() + ")");
        } else {
            value("Address", address(state.address().getAddress()));
            value("Description", text("Description", state.description(), MAX_TEXT, false));
            value("Update", Long.toString(state.update()));
        }
        List<Cluster> clusters = calls.attempt("server " + reported, () -> KeyRuntime.clusters(index));
        if (clusters == null) {
            comment("Clusters: left out (" + lastError() + ")");
            return;
        }
        Set<List<Long>> codes = new HashSet<>();
        List<String> users = new ArrayList<>();
        int n = 0;
        for (Cluster c : clusters) {
            if (n == MAX_CLUSTERS) {
                comment("The clusters from id " + c.id() + " on are left out: a key file gives a server at most "
                        + MAX_CLUSTERS);
                break;
            }
            if (!codes.add(List.of(c.firmCode(), c.userCode()))) {
                comment("Cluster " + c.id() + " left out: the server has a cluster of firm code " + c.firmCode()
                        + " and user code " + c.userCode() + " already, which a key file cannot hold");
                continue;
            }
            n++;
            if (c.id() != n) {
                comment("Cluster" + n + ": the runtime numbers it " + c.id() + "; the simulated runtime numbers"
                        + " the clusters of a server 1, 2, ... in their order");
            }
            String cname = text("Cluster" + n + " name", c.name(), MAX_CLUSTER_NAME, true);
            value("Cluster" + n, cname + ", " + c.firmCode() + ", " + c.userCode() + ", " + c.maxUsers());
            int inUse = c.maxUsers() - c.freeUsers();
            if (inUse < 0) {
                comment("Users" + n + ": the runtime reports " + c.freeUsers() + " free users of " + c.maxUsers()
                        + "; written with none in use");
            } else if (inUse > 0) {
                StringBuilder list = new StringBuilder();
                for (int u = 1; u <= inUse; u++) {
                    list.append(u == 1 ? "" : ", ").append("user").append(u);
                }
                users.add("Users" + n + "=" + list);
            }
        }
        if (!users.isEmpty()) {
            comment("Users in use, by count: the runtime does not report their names.");
            for (String line : users) {
                line(line);
            }
        }
    }

    /** An address as a key file writes it: a.b.c.d, or eight hexadecimal groups. */
    static String address(byte[] bytes) {
        if (bytes.length == 4) {
            return (bytes[0] & 0xFF) + "." + (bytes[1] & 0xFF) + "." + (bytes[2] & 0xFF) + "." + (bytes[3] & 0xFF);
        }
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < 16; i += 2) {
            text.append(i == 0 ? "" : ":").append(Integer.toHexString((bytes[i] & 0xFF) << 8 | (bytes[i + 1] & 0xFF)));
        }
        return text.toString();
    }

    // ---------------------------------------------------------------------
    // Names and texts

    /**
     * The name of a section ({@code kind} and the reported name), or null
     * when it is left out (with a comment): a name the format cannot hold
     * is written cleaned, with a comment, unless that makes it another
     * section's.
     */
    private String name(String kind, String reported, int maxBytes) {
        String name = clean(reported, maxBytes, false);
        if (name.isEmpty() || !titles.add(kind + " " + name)) {
            comment(kind + " " + shown(reported) + " left out: "
                    + (name.isEmpty() ? "a key file cannot hold an empty name" : "its name as a key file can hold it, "
                    + shown(name) + ", is another section's"));
            return null;
        }
        if (!name.equals(reported)) {
            comment(kind + " " + shown(reported) + ": written as " + shown(name) + " (" + problem(reported, maxBytes,
                    false) + ")");
        }
        return name;
    }

    /** A text value, cleaned (with a comment) when the format cannot hold it. */
    private String text(String what, String reported, int maxBytes, boolean inList) {
        String text = clean(reported, maxBytes, inList);
        if (!text.equals(reported)) {
            comment(what + ": " + shown(reported) + " written as " + shown(text) + " ("
                    + problem(reported, maxBytes, inList) + ")");
        }
        return text;
    }

    /**
     * What keeps a key file from holding a name or text as it is, or null:
     * a line break or another control character that ends or spoils a line,
     * blanks at its ends (a key file trims them), a comma in a list item,
     * half of a surrogate pair (no UTF-8 has it), or more bytes than its
     * limit.
     */
    static String problem(String text, int maxBytes, boolean inList) {
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '\n' || c == '\r') {
                return "a key file cannot hold a line break";
            }
            if (inList && c == ',') {
                return "a key file separates a list by commas";
            }
            if (Character.isHighSurrogate(c) && i + 1 < text.length() && Character.isLowSurrogate(text.charAt(i + 1))) {
                i++;
            } else if (Character.isSurrogate(c)) {
                return "a key file cannot hold half of a surrogate pair";
            }
        }
        if (!text.equals(trim(text))) {
            return "a key file trims blanks at the ends of a value";
        }
        if (modifiedUtf8Length(text) > maxBytes) {
            return "a key file holds at most " + maxBytes + " bytes";
        }
        return null;
    }

    /** The text as a key file can hold it: see {@link #problem}; each character it cannot hold becomes _. */
    static String clean(String text, int maxBytes, boolean inList) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (Character.isHighSurrogate(c) && i + 1 < text.length() && Character.isLowSurrogate(text.charAt(i + 1))) {
                out.append(c).append(text.charAt(++i));
            } else {
                out.append(c == '\n' || c == '\r' || (inList && c == ',') || Character.isSurrogate(c) ? '_' : c);
            }
        }
        String cleaned = trim(out.toString());
        // Cut to the limit, never between the halves of a pair.
        while (modifiedUtf8Length(cleaned) > maxBytes) {
            int end = cleaned.length() - 1;
            if (end > 0 && Character.isLowSurrogate(cleaned.charAt(end))
                    && Character.isHighSurrogate(cleaned.charAt(end - 1))) {
                end--;
            }
            cleaned = trim(cleaned.substring(0, end));
        }
        return cleaned;
    }

    /** Blanks and tabs off both ends, as a key file reads a value. */
    private static String trim(String text) {
        int b = 0;
        int e = text.length();
        while (b < e && (text.charAt(b) == ' ' || text.charAt(b) == '\t')) {
            b++;
        }
        while (e > b && (text.charAt(e - 1) == ' ' || text.charAt(e - 1) == '\t')) {
            e--;
        }
        return text.substring(b, e);
    }

    /** A name or text in a comment: quoted, control characters escaped. */
    static String shown(String text) {
        StringBuilder out = new StringBuilder("\"");
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            out.append(c < 0x20 || c == 0x7F || Character.isSurrogate(c) && !(Character.isHighSurrogate(c)
                    && i + 1 < text.length() && Character.isLowSurrogate(text.charAt(i + 1)))
                    ? String.format("\\u%04X", (int) c) : String.valueOf(c));
            if (Character.isHighSurrogate(c) && i + 1 < text.length() && Character.isLowSurrogate(text.charAt(i + 1))) {
                out.append(text.charAt(++i));
            }
        }
        return out.append('"').toString();
    }

    /** The bytes of a text in modified UTF-8: U+0000 as C0 80, each half of a surrogate pair in three bytes. */
    static byte[] modifiedUtf8(CharSequence text) {
        ByteArrayOutputStream out = new ByteArrayOutputStream(text.length() + 16);
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c != 0 && c < 0x80) {
                out.write(c);
            } else if (c < 0x800) {
                out.write(0xC0 | c >> 6);
                out.write(0x80 | c & 0x3F);
            } else {
                out.write(0xE0 | c >> 12);
                out.write(0x80 | c >> 6 & 0x3F);
                out.write(0x80 | c & 0x3F);
            }
        }
        return out.toByteArray();
    }

    static int modifiedUtf8Length(String text) {
        int n = 0;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            n += c != 0 && c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
        return n;
    }

    /** The message of the last failure of that call, for a comment. */
    private String lastErrorOf(String call) {
        List<String> errors = calls.errors();
        for (int i = errors.size() - 1; i >= 0; i--) {
            if (errors.get(i).startsWith(call)) {
                return errors.get(i);
            }
        }
        return "not reported";
    }

    private static String hex32(long value) {
        return String.format("0x%08X", value);
    }

    private static String hex16(int value) {
        return String.format("0x%04X", value);
    }

    private void value(String name, String text) {
        file.append(name).append('=').append(text).append('\n');
    }

    private void line(String text) {
        file.append(text).append('\n');
    }

    /** A comment line; a line break in it (from a name the runtime reports) is escaped. */
    private void comment(String text) {
        file.append(text.isEmpty() ? ";" : "; " + text.replace("\r", "\\r").replace("\n", "\\n")).append('\n');
    }
}
