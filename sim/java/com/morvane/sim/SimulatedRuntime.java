package com.morvane.sim;

import java.io.File;

/**
 * The simulated key runtime as a test double: a test changes the machine
 * that the runtime simulates while its program runs. It loads another key
 * file, makes a call fail, pulls a box or puts it back, stops or starts a
 * key server, resets the machine, and counts the calls of each entry.
 *
 * <p>The natives of this class are exported by the simulated runtime itself
 * (its {@code TzWin64.dll}), never by the JNI library: the class loads the
 * runtime file that the program's library loads, the first
 * {@code TzWin64.dll} in the folders of {@code LD_LIBRARY_PATH} (Windows:
 * {@code PATH}), or the file that the system property
 * {@code com.morvane.sim.runtime} names. Every method throws
 * {@link IllegalStateException} when that file is missing or is the real
 * runtime.
 *
 * <p>Entries, boxes and servers are named as in a key file: the runtime's
 * entry names ({@code "TzbOpen2"}), the names of the {@code [Box <name>]}
 * and {@code [Server <name>]} sections. Calls are counted from 1 since the
 * key file was loaded or the machine reset; the last-error entries are
 * neither counted nor made to fail.
 */
public final class SimulatedRuntime {
    /** The system property that names the simulated runtime's file. */
    public static final String RUNTIME_PROPERTY = "com.morvane.sim.runtime";

    private static final int SIMULATED = 0x545A5349;
    private static final String FILE;
    private static final String PROBLEM;

    static {
        String file = null;
        String problem = null;
        try {
            file = find();
            if (file == null) {
                problem = "no TzWin64.dll in the folders of " + searchVariable() + " (" + System.getenv(searchVariable())
                        + "): put the simulated runtime's folder first there, or name its TzWin64.dll in -D"
                        + RUNTIME_PROPERTY;
            } else {
                System.load(file);
                if (identify() != SIMULATED) {
                    problem = file + " does not answer as the simulated runtime";
                }
            }
        } catch (UnsatisfiedLinkError e) {
            problem = "the key runtime " + file + " is not the simulated runtime (it has no control of "
                    + "com.morvane.sim: " + e.getMessage() + "); a test that controls the runtime needs the "
                    + "simulated runtime first on " + searchVariable();
        } catch (SecurityException e) {
            problem = "the simulated runtime cannot be loaded: " + e.getMessage();
        }
        FILE = file;
        PROBLEM = problem;
    }

    private SimulatedRuntime() {
    }

    /**
     * When a fault rule makes its entry fail, counted in calls of that entry
     * since the key file was loaded or the machine reset (from 1).
     */
    public static final class When {
        private final String text;

        private When(String text) {
            this.text = text;
        }

        /**
         * Every call.
         *
         * @return the choice
         */
        public static When always() {
            return new When("always");
        }

        /**
         * Only call {@code n}.
         *
         * @param n the call, from 1
         * @return the choice
         */
        public static When call(long n) {
            return new When("call " + n);
        }

        /**
         * Call {@code n} and every later one.
         *
         * @param n the first failing call, from 1
         * @return the choice
         */
        public static When from(long n) {
            return new When("from " + n);
        }

        /**
         * Calls {@code n}, {@code 2n}, {@code 3n} and so on.
         *
         * @param n the period, from 1
         * @return the choice
         */
        public static When every(long n) {
            return new When("every " + n);
        }

        /** The choice as a key file writes it: "always", "call 2", ... */
        @Override
        public String toString() {
            return text;
        }
    }

    /**
     * The file of the simulated runtime that this class controls.
     *
     * @return its path
     * @throws IllegalStateException when there is none
     */
    public static String location() {
        check();
        return FILE;
    }

    /**
     * Loads another key file at once: a new machine with no handle open,
     * counts from 0 and every thread's last error 0.
     *
     * @param keyFile the key file
     * @throws IllegalArgumentException with the simulator's one-line reason
     *     when the file is refused (every runtime call then fails with last
     *     error 30)
     */
    public static void load(String keyFile) {
        check();
        if (keyFile == null) {
            throw new IllegalArgumentException("no key file named");
        }
        String message = load0(keyFile);
        if (message != null) {
            throw new IllegalArgumentException(message);
        }
    }

    /**
     * Makes an entry fail: from now on the calls that {@code when} picks
     * return 0 and set the last error {@code error}. Rules add up; the
     * first rule of an entry that applies to a call decides.
     *
     * @param entry the entry's name, such as {@code "TzbOpen2"}
     * @param error the last error, from 1
     * @param when which calls fail
     * @throws IllegalArgumentException when the entry or the count is not one
     */
    public static void fail(String entry, long error, When when) {
        rule(entry + ", " + error + ", " + when);
    }

    /**
     * Makes an entry fail with an error named as in a key file
     * ({@code "ENTRY_NOT_FOUND"}, {@code "NO_FREE_USER"}, ...).
     *
     * @param entry the entry's name, such as {@code "TzbOpen2"}
     * @param error the error's name
     * @param when which calls fail
     * @throws IllegalArgumentException when the entry, the error or the count is not one
     */
    public static void fail(String entry, String error, When when) {
        rule(entry + ", " + error + ", " + when);
    }

    /**
     * Pulls a box: it leaves every list, and the entries opened on it fail
     * with last error 21 (no box).
     *
     * @param box the name of its {@code [Box <name>]} section
     * @throws IllegalArgumentException when the machine has no such box
     */
    public static void pullBox(String box) {
        check();
        if (!pull0(box, true)) {
            throw new IllegalArgumentException("no [Box " + box + "] in the key file");
        }
    }

    /**
     * Puts a pulled box back; the handles opened on it answer again.
     *
     * @param box the name of its {@code [Box <name>]} section
     * @throws IllegalArgumentException when the machine has no such box
     */
    public static void putBackBox(String box) {
        check();
        if (!pull0(box, false)) {
            throw new IllegalArgumentException("no [Box " + box + "] in the key file");
        }
    }

    /**
     * Stops a key server: opening through it, the handles opened through it
     * and its monitoring fail with last error 27 (the server does not answer).
     *
     * @param server the name of its {@code [Server <name>]} section
     * @throws IllegalArgumentException when the machine has no such server
     */
    public static void stopServer(String server) {
        check();
        if (!down0(server, true)) {
            throw new IllegalArgumentException("no [Server " + server + "] in the key file");
        }
    }

    /**
     * Starts a stopped key server again.
     *
     * @param server the name of its {@code [Server <name>]} section
     * @throws IllegalArgumentException when the machine has no such server
     */
    public static void startServer(String server) {
        check();
        if (!down0(server, false)) {
            throw new IllegalArgumentException("no [Server " + server + "] in the key file");
        }
    }

    /**
     * Back to the machine as its key file was loaded: only the file's own
     * faults and events, every box in, every server up, no handle or memory
     * block open, counts from 0, every thread's last error 0.
     */
    public static void reset() {
        check();
        reset0();
    }

    /**
     * The calls of an entry since the key file was loaded or the machine
     * reset, failed calls included.
     *
     * @param entry the entry's name, such as {@code "TzbOpen2"}
     * @return the count
     * @throws IllegalArgumentException when the name is no entry of the runtime
     */
    public static long callCount(String entry) {
        check();
        long count = calls0(entry);
        if (count < 0) {
            throw new IllegalArgumentException("no runtime entry " + entry + " (expected a name such as TzbOpen2)");
        }
        return count;
    }

    private static void rule(String rule) {
        check();
        String message = fault0(rule);
        if (message != null) {
            throw new IllegalArgumentException(message);
        }
    }

    private static void check() {
        if (PROBLEM != null) {
            throw new IllegalStateException(PROBLEM);
        }
    }

    private static String searchVariable() {
        return System.getProperty("os.name", "").startsWith("Windows") ? "PATH" : "LD_LIBRARY_PATH";
    }

    // The file the runtime binding loads "TzWin64.dll" from: named, or the
    // first in the folders of the library search path.
    private static String find() {
        String named = System.getProperty(RUNTIME_PROPERTY);
        if (named != null && !named.isEmpty()) {
            return new File(named).getAbsolutePath();
        }
        String path = System.getenv(searchVariable());
        if (path == null) {
            return null;
        }
        for (String folder : path.split(File.pathSeparator)) {
            if (folder.isEmpty()) {
                continue;
            }
            File file = new File(folder, "TzWin64.dll");
            if (file.isFile()) {
                return file.getAbsolutePath();
            }
        }
        return null;
    }

    private static native int identify();

    private static native String load0(String path);

    private static native String fault0(String rule);

    private static native boolean pull0(String box, boolean pulled);

    private static native boolean down0(String server, boolean down);

    private static native void reset0();

    private static native long calls0(String entry);
}
