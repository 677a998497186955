package com.morvane.test;

/**
 * The probe face of the simulated runtime, for Java tests: programs what an
 * entry returns and writes, and reads back what it received.
 *
 * <p>{@link #main()} speaks to the simulated TzWin64.dll (entries numbered by
 * ordinal; 304 to 306 for the network-monitoring entries), {@link #ext()} to
 * the simulated TzExt64.dll (1 TzxGetLastError, 4 TzxSetLastError). Calls
 * are numbered from 1 since the last reset, arguments from 0; call 0 in a
 * program stands for every call without a program of its own.
 */
public final class Probe {
    static {
        System.loadLibrary("tzprobe");
    }

    private static final Probe MAIN = new Probe(0);
    private static final Probe EXT = new Probe(1);

    private final int dll;

    private Probe(int dll) {
        this.dll = dll;
    }

    /** The probe of the simulated main runtime. */
    public static Probe main() {
        return MAIN;
    }

    /** The probe of the simulated extended runtime. */
    public static Probe ext() {
        return EXT;
    }

    /** Forgets all programs and records; the runtime's last error is 0 again. */
    public void reset() {
        reset(dll);
    }

    /** The result of call {@code call} of {@code entry} (0: every call). */
    public void setResult(int entry, int call, long result) {
        setResult(dll, entry, call, result);
    }

    /** The bytes {@code entry} writes at the start of buffer argument {@code arg}. */
    public void setOutput(int entry, int call, int arg, byte[] bytes) {
        setOutput(dll, entry, call, arg, bytes);
    }

    /** Makes {@code entry} write the address of a copy of {@code text} at {@code offset} of buffer {@code arg}. */
    public void setOutputText(int entry, int call, int arg, int offset, byte[] text) {
        setOutputText(dll, entry, call, arg, offset, text);
    }

    /** Number of calls of {@code entry} since the last reset. */
    public int callCount(int entry) {
        return callCount(dll, entry);
    }

    /**
     * Argument {@code arg} of call {@code call}: a 32-bit value zero-extended,
     * a pointer as its address.
     *
     * @throws IllegalStateException when there is no such call or argument
     */
    public long argument(int entry, int call, int arg) {
        long[] value = new long[1];
        if (!argument(dll, entry, call, arg, value)) {
            throw new IllegalStateException("no argument " + arg + " of call " + call + " of entry " + entry);
        }
        return value[0];
    }

    /** The copy of input buffer or text {@code arg}, or null for a null pointer or no such call. */
    public byte[] input(int entry, int call, int arg) {
        return input(dll, entry, call, arg);
    }

    /** The copy of text argument {@code arg} as a string (ISO-8859-1), or null. */
    public String inputText(int entry, int call, int arg) {
        byte[] bytes = input(entry, call, arg);
        return bytes == null ? null : new String(bytes, java.nio.charset.StandardCharsets.ISO_8859_1);
    }

    private static native void reset(int dll);

    private static native void setResult(int dll, int entry, int call, long result);

    private static native void setOutput(int dll, int entry, int call, int arg, byte[] bytes);

    private static native void setOutputText(int dll, int entry, int call, int arg, int offset, byte[] text);

    private static native int callCount(int dll, int entry);

    private static native boolean argument(int dll, int entry, int call, int arg, long[] value);

    private static native byte[] input(int dll, int entry, int call, int arg);
}
