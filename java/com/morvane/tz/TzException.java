package com.morvane.tz;

/**
 * A runtime call that failed, with the runtime's last error read right after
 * it.
 *
 * <p>The one exception type of this package. Immutable, so it may be passed
 * between threads.
 */
public final class TzException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    /** The runtime's last error. */
    private final int lastError;
    /** The raw call that failed. */
    private final String call;

    /**
     * Creates the exception of a failed call.
     *
     * @param call the raw call that failed, for example {@code "TzbOpen2"}
     * @param lastError the runtime's last error after the call
     */
    public TzException(String call, int lastError) {
        super(call + " failed: runtime error " + lastError + " (" + nameOf(lastError) + ")");
        this.call = call;
        this.lastError = lastError;
    }

    /**
     * The runtime's last error after the failing call.
     *
     * @return the last-error code
     */
    public int lastError() {
        return lastError;
    }

    /**
     * The name of the last error.
     *
     * @return the name of its {@link TzError}, or {@code "UNKNOWN"}
     */
    public String errorName() {
        return nameOf(lastError);
    }

    /**
     * The last error as one of the known errors.
     *
     * @return the error, or null for a code this layer does not know
     */
    public TzError error() {
        return TzError.of(lastError);
    }

    /**
     * The raw call that failed.
     *
     * @return its name, for example {@code "TzbListPort2"}
     */
    public String call() {
        return call;
    }

    private static String nameOf(int code) {
        TzError error = TzError.of(code);
        return error == null ? "UNKNOWN" : error.name();
    }
}
