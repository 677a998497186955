package com.morvane;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.DirectoryStream;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.time.Duration;
import java.time.Instant;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.EnumSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;

/**
 * Loads the native library tezraljni64 once per class loader, from the first
 * of three places:
 * <ol>
 * <li>the system property {@code tezraljni64.library.path}, when it is set
 * (and not empty): the library file, or a folder that holds it under its
 * platform name ({@link System#mapLibraryName}, {@code libtezraljni64.so} or
 * {@code tezraljni64.dll}). Nothing else is tried then: when it names nothing
 * loadable, the error names the property, its value and why;
 * <li>{@code java.library.path};
 * <li>the copy the jar carries for this platform, extracted to a private
 * folder below {@code java.io.tmpdir}.
 * </ol>
 *
 * <p>The folder is named {@code tezraljni64-<digest>-<user>}: the digest
 * (SHA-256 of the library, 16 hex digits) tells versions and builds apart,
 * the user id users (the user name where the platform has no numeric id).
 * On POSIX systems it is made readable by its owner only, and a folder of
 * that name that is a link, belongs to someone else or is open to others is
 * refused: the library then goes to a private folder with a random name
 * beside it ({@code tezraljni64-<digest>-<user>-<random>}), which later runs
 * use again. The folder is checked by its owner and mode, without writing in
 * it. The library is written there once; later runs load the copy that is
 * there when its content is the jar's, also from a folder or a
 * {@code java.io.tmpdir} that is read-only.
 *
 * <p>A JVM loads one library file in one class loader only. The first class
 * loader loads {@code libtezraljni64.so} (or {@code tezraljni64.dll}); each
 * further loader that finds it taken gets a copy of its own,
 * {@code libtezraljni64-1.so}, {@code -2} and so on, the first that no live
 * loader holds.
 */
final class NativeLibrary {
    static final String NAME = "tezraljni64";
    /** The system property that names the library file or its folder. */
    static final String PROPERTY = NAME + ".library.path";
    /** Folder of the libraries inside the jar, one subfolder per platform. */
    static final String RESOURCES = "/com/morvane/native/";
    /** The most class loaders of one JVM that load the library from the jar at once. */
    static final int COPIES = 100;
    /** Age after which a leftover of an interrupted extraction is removed. */
    static final Duration LEFTOVER_AGE = Duration.ofMinutes(10);
    private static final Set<PosixFilePermission> OWNER_ONLY = PosixFilePermissions.fromString("rwx------");
    /** What the owner of a private folder needs to load from it. */
    private static final Set<PosixFilePermission> OWNER_LOAD = PosixFilePermissions.fromString("r-x------");
    /** What makes a folder open to others. */
    private static final Set<PosixFilePermission> OTHERS = EnumSet.complementOf(EnumSet.of(
            PosixFilePermission.OWNER_READ, PosixFilePermission.OWNER_WRITE, PosixFilePermission.OWNER_EXECUTE));

    private static boolean loaded;

    private NativeLibrary() {}

    /** Loads the library unless this class loader has loaded it already. */
    static synchronized void load() {
        if (loaded) {
            return;
        }
        String named = System.getProperty(PROPERTY);
        if (named != null && !named.isEmpty()) {
            loadNamed(named);
            loaded = true;
            return;
        }
        try {
            System.loadLibrary(NAME);
        } catch (UnsatisfiedLinkError fromPath) {
            String resource = RESOURCES + platform() + "/" + System.mapLibraryName(NAME);
            String why;
            try {
                why = loadFromJar(resource);
            } catch (IOException | RuntimeException | UnsatisfiedLinkError e) {
                why = "extracting it failed: " + e;
            }
            if (why != null) {
                UnsatisfiedLinkError error = new UnsatisfiedLinkError("the native library " + NAME
                        + " cannot be loaded: it is not in java.library.path (" + System.getProperty("java.library.path")
                        + ") and from the jar's " + resource.substring(1) + " " + why);
                error.addSuppressed(fromPath);
                throw error;
            }
        }
        loaded = true;
    }

    /**
     * Loads the library that the property names: the file, or the library's
     * file in the folder. Throws an error that names the property and its
     * value when it cannot; nothing else is tried.
     */
    private static void loadNamed(String value) {
        String file = System.mapLibraryName(NAME);
        String why;
        UnsatisfiedLinkError cause = null;
        try {
            Path path = Paths.get(value);
            if (Files.isDirectory(path)) {
                path = path.resolve(file);
            }
            if (Files.isRegularFile(path)) {
                System.load(path.toAbsolutePath().toString());
                return;
            }
            why = !Files.exists(path, LinkOption.NOFOLLOW_LINKS) ? "there is no " + path
                    : path + " is not a file";
        } catch (InvalidPathException | SecurityException e) {
            why = "it is not a path of this system: " + e.getMessage();
        } catch (UnsatisfiedLinkError e) {
            why = e.getMessage();
            cause = e;
        }
        UnsatisfiedLinkError error = new UnsatisfiedLinkError("the native library " + NAME
                + " cannot be loaded from the system property " + PROPERTY + " (" + value + "): " + why
                + ". The property names the library file or a folder that holds " + file
                + "; while it is set, no other place is tried");
        if (cause != null) {
            error.initCause(cause);
        }
        throw error;
    }

    /** The platform folder: os-arch, for example linux-x86_64 or windows-x86_64. */
    static String platform() {
        String os = System.getProperty("os.name", "").toLowerCase(Locale.ROOT);
        String arch = System.getProperty("os.arch", "").toLowerCase(Locale.ROOT);
        os = os.startsWith("windows") ? "windows" : os.startsWith("linux") ? "linux" : os.replaceAll("[^a-z0-9]", "");
        arch = arch.equals("amd64") || arch.equals("x86_64") ? "x86_64" : arch.replaceAll("[^a-z0-9_]", "");
        return os + "-" + arch;
    }

    /** Null once loaded; otherwise why not. */
    private static String loadFromJar(String resource) throws IOException {
        byte[] library;
        try (InputStream in = NativeLibrary.class.getResourceAsStream(resource)) {
            if (in == null) {
                return "it is missing: the jar holds no library for " + platform();
            }
            library = readAll(in);
        }
        String digest = hex(sha256(library), 8);
        Integer uid = userId();
        String user = uid != null ? uid.toString()
                : System.getProperty("user.name", "user").replaceAll("[^A-Za-z0-9._-]", "_");
        Path folder = extractionFolder(Paths.get(System.getProperty("java.io.tmpdir")), NAME + "-" + digest + "-" + user,
                uid);
        removeLeftovers(folder);
        loadCopy(folder, library);
        return null;
    }

    /**
     * The numeric id of the user the process runs as, where the platform has
     * one: on Linux the owner of /proc/self. Null elsewhere.
     */
    private static Integer userId() {
        try {
            return (Integer) Files.getAttribute(Paths.get("/proc/self"), "unix:uid");
        } catch (IOException | RuntimeException e) {
            return null;
        }
    }

    /**
     * The usual folder when it is (or can be made) a private folder of ours;
     * else a private folder made beside it before; else a fresh one with a
     * random name. When none can be had, the error names each place tried,
     * why it was refused, and the way to choose another.
     */
    private static Path extractionFolder(Path tmp, String usual, Integer uid) throws IOException {
        Path folder = tmp.resolve(usual);
        String refused = privateFolder(folder, uid, true);
        if (refused == null) {
            return folder;
        }
        List<String> tried = new ArrayList<>();
        tried.add(folder + " " + refused);
        List<Path> earlier = new ArrayList<>();
        try (DirectoryStream<Path> found = Files.newDirectoryStream(tmp, usual + "-*")) {
            found.forEach(earlier::add);
        } catch (IOException e) {
            // No earlier folder to use again; a fresh one is tried below.
        }
        Collections.sort(earlier);
        for (Path candidate : earlier) {
            if (privateFolder(candidate, uid, false) == null) {
                return candidate;
            }
        }
        try {
            Path fresh = posix(tmp) ? Files.createTempDirectory(tmp, usual + "-", PosixFilePermissions.asFileAttribute(OWNER_ONLY))
                    : Files.createTempDirectory(tmp, usual + "-");
            refused = privateFolder(fresh, uid, false);
            if (refused == null) {
                return fresh;
            }
            tried.add(fresh + " " + refused);
        } catch (IOException | RuntimeException e) {
            tried.add("a new private folder " + tmp.resolve(usual) + "-* cannot be made: " + e);
        }
        throw new IOException("no folder to extract it to: " + String.join("; ", tried)
                + ". Set the system property java.io.tmpdir to a folder of your own, put the library in a folder"
                + " of java.library.path, or name it with the system property " + PROPERTY);
    }

    private static boolean posix(Path path) {
        return path.getFileSystem().supportedFileAttributeViews().contains("posix");
    }

    /**
     * Null when the folder is a private folder of ours (made here when
     * {@code create} is set and it is missing); otherwise why it is refused.
     * It is one by its owner and mode alone, so that a folder or a tmpdir
     * that is read-only is used as well: a folder, not a link, the user's
     * own (its uid is the process's), readable and searchable by its owner
     * and by no one else. Only where the process has no numeric user id does
     * a file made in the folder tell its owner, and a folder that cannot be
     * written is refused there.
     */
    private static String privateFolder(Path folder, Integer uid, boolean create) {
        boolean posix = posix(folder);
        try {
            if (create && !Files.exists(folder, LinkOption.NOFOLLOW_LINKS)) {
                try {
                    if (posix) {
                        Files.createDirectory(folder, PosixFilePermissions.asFileAttribute(OWNER_ONLY));
                        Files.setPosixFilePermissions(folder, OWNER_ONLY);
                    } else {
                        Files.createDirectory(folder);
                    }
                } catch (FileAlreadyExistsException e) {
                    // Made by another process meanwhile: checked below like any folder found there.
                }
            }
            BasicFileAttributes basic = Files.readAttributes(folder, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
            if (basic.isSymbolicLink()) {
                return "is a link";
            }
            if (!basic.isDirectory()) {
                return "is not a folder";
            }
            if (!posix) {
                return null;
            }
            PosixFileAttributes attributes = Files.readAttributes(folder, PosixFileAttributes.class,
                    LinkOption.NOFOLLOW_LINKS);
            if (uid != null && !uid.equals(Files.getAttribute(folder, "unix:uid", LinkOption.NOFOLLOW_LINKS))) {
                return "belongs to another user (" + attributes.owner().getName() + ")";
            }
            Set<PosixFilePermission> permissions = attributes.permissions();
            if (!Collections.disjoint(permissions, OTHERS)) {
                return "is open to others (" + PosixFilePermissions.toString(permissions) + ")";
            }
            if (!permissions.containsAll(OWNER_LOAD)) {
                return "cannot be read by its owner (" + PosixFilePermissions.toString(permissions) + ")";
            }
            if (uid != null) {
                return null;
            }
            // No numeric user id: a file made in the folder tells whether its
            // owner is the user the process runs as.
            if (!Files.isWritable(folder)) {
                return "cannot be written, and without a user id of the process its owner cannot be told";
            }
            Path probe = Files.createTempFile(folder, NAME, ".owner");
            try {
                if (!Files.getOwner(probe).equals(attributes.owner())) {
                    return "belongs to another user (" + attributes.owner().getName() + ")";
                }
            } finally {
                Files.delete(probe);
            }
            return null;
        } catch (IOException | RuntimeException e) {
            return "cannot be used: " + e;
        }
    }

    /**
     * Removes what interrupted extractions left in a folder of ours:
     * temporary copies and probes older than {@link #LEFTOVER_AGE} (younger
     * ones may belong to an extraction that is still writing).
     */
    private static void removeLeftovers(Path folder) {
        FileTime before = FileTime.from(Instant.now().minus(LEFTOVER_AGE));
        try (DirectoryStream<Path> leftovers = Files.newDirectoryStream(folder, "*.{part,owner}")) {
            for (Path leftover : leftovers) {
                try {
                    if (Files.getLastModifiedTime(leftover, LinkOption.NOFOLLOW_LINKS).compareTo(before) < 0) {
                        Files.deleteIfExists(leftover);
                    }
                } catch (IOException e) {
                    // Left for a later run.
                }
            }
        } catch (IOException e) {
            // Left for a later run.
        }
    }

    /**
     * Loads the first copy in the folder that no other class loader of this
     * JVM holds, writing it first when it is missing or not the jar's.
     */
    private static void loadCopy(Path folder, byte[] library) throws IOException {
        UnsatisfiedLinkError taken = null;
        for (int copy = 0; copy < COPIES; copy++) {
            Path file = folder.resolve(System.mapLibraryName(copy == 0 ? NAME : NAME + "-" + copy));
            if (!Files.isRegularFile(file, LinkOption.NOFOLLOW_LINKS)
                    || !Arrays.equals(sha256(Files.readAllBytes(file)), sha256(library))) {
                write(folder, file, library);
            }
            try {
                System.load(file.toAbsolutePath().toString());
                return;
            } catch (UnsatisfiedLinkError e) {
                // The JVM's word for a file another class loader holds (or
                // one whose loader was collected and is not yet unloaded).
                if (!String.valueOf(e.getMessage()).contains("already loaded in another classloader")) {
                    throw e;
                }
                taken = e;
            }
        }
        UnsatisfiedLinkError error = new UnsatisfiedLinkError("all " + COPIES + " copies in " + folder
                + " are loaded by other class loaders");
        error.addSuppressed(taken);
        throw error;
    }

    /** Writes the library through a temporary file and a rename, so that no one loads a part of it. */
    private static void write(Path folder, Path file, byte[] library) throws IOException {
        Path part = Files.createTempFile(folder, NAME, ".part");
        try {
            Files.write(part, library);
            try {
                Files.move(part, file, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            } catch (AtomicMoveNotSupportedException e) {
                Files.move(part, file, StandardCopyOption.REPLACE_EXISTING);
            }
        } finally {
            Files.deleteIfExists(part);
        }
    }

    private static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] chunk = new byte[1 << 16];
        for (int n; (n = in.read(chunk)) != -1; ) {
            out.write(chunk, 0, n);
        }
        return out.toByteArray();
    }

    /** The first {@code count} bytes in lower-case hexadecimal digits. */
    private static String hex(byte[] bytes, int count) {
        StringBuilder text = new StringBuilder(2 * count);
        for (int i = 0; i < count; i++) {
            text.append(Character.forDigit((bytes[i] >> 4) & 0xF, 16)).append(Character.forDigit(bytes[i] & 0xF, 16));
        }
        return text.toString();
    }

    private static byte[] sha256(byte[] bytes) {
        try {
            return MessageDigest.getInstance("SHA-256").digest(bytes);
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException("every Java platform has SHA-256", e);
        }
    }
}
