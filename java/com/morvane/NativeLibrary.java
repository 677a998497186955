package com.morvane;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.Arrays;
import java.util.HexFormat;
import java.util.Locale;
import java.util.Set;

/**
 * Loads the native library tezraljni64 once per class loader: from
 * {@code java.library.path} when it is there, else from the copy the jar
 * carries for this platform, extracted to a private folder below
 * {@code java.io.tmpdir}.
 *
 * <p>The folder is named {@code tezraljni64-<digest>-<user>}: the digest
 * (SHA-256 of the library, 16 hex digits) tells versions and builds apart,
 * the user name users. On POSIX systems it is made readable by its owner
 * only, and a folder of that name that is a link, belongs to someone else or
 * is open to others is refused. The library is written there once; later
 * runs load the copy that is there when its content is the jar's.
 */
final class NativeLibrary {
    static final String NAME = "tezraljni64";
    /** Folder of the libraries inside the jar, one subfolder per platform. */
    static final String RESOURCES = "/com/morvane/native/";

    private static boolean loaded;

    private NativeLibrary() {}

    /** Loads the library unless this class loader has loaded it already. */
    static synchronized void load() {
        if (loaded) {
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
            library = in.readAllBytes();
        }
        String digest = HexFormat.of().formatHex(sha256(library), 0, 8);
        String user = System.getProperty("user.name", "user").replaceAll("[^A-Za-z0-9._-]", "_");
        Path folder = Path.of(System.getProperty("java.io.tmpdir"), NAME + "-" + digest + "-" + user);
        privateFolder(folder);
        Path file = folder.resolve(System.mapLibraryName(NAME));
        if (!Files.isRegularFile(file, LinkOption.NOFOLLOW_LINKS)
                || !Arrays.equals(sha256(Files.readAllBytes(file)), sha256(library))) {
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
        System.load(file.toAbsolutePath().toString());
        return null;
    }

    /** Creates the folder for its owner only, or checks that the one there is such a folder. */
    private static void privateFolder(Path folder) throws IOException {
        boolean posix = folder.getFileSystem().supportedFileAttributeViews().contains("posix");
        Set<PosixFilePermission> ownerOnly = PosixFilePermissions.fromString("rwx------");
        try {
            if (posix) {
                Files.createDirectory(folder, PosixFilePermissions.asFileAttribute(ownerOnly));
            } else {
                Files.createDirectory(folder);
            }
        } catch (FileAlreadyExistsException e) {
            if (!Files.isDirectory(folder, LinkOption.NOFOLLOW_LINKS)) {
                throw new IOException(folder + " is not a folder", e);
            }
        }
        if (posix) {
            var attributes = Files.getFileAttributeView(folder, PosixFileAttributeView.class, LinkOption.NOFOLLOW_LINKS)
                    .readAttributes();
            Path probe = Files.createTempFile(folder, NAME, ".owner");
            boolean ours;
            try {
                ours = Files.getOwner(probe).equals(attributes.owner());
            } finally {
                Files.delete(probe);
            }
            if (!ours || !attributes.permissions().equals(ownerOnly)) {
                throw new IOException(folder + " belongs to another user or is open to others");
            }
        }
    }

    private static byte[] sha256(byte[] bytes) {
        try {
            return MessageDigest.getInstance("SHA-256").digest(bytes);
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException("every Java platform has SHA-256", e);
        }
    }
}
