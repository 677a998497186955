package com.morvane.tz;

/**
 * A runtime call that failed, with the runtime's last error read right after
 * it.
 *
 * <p>A call can also fail for an answer this layer cannot take whole: a list
 * longer than its bound, a list that does not advance towards its end, more
 * bytes than the memory block holds. The runtime reported success then, so
 * the exception carries {@link TzError#MORE_DATA} as its error and its
 * message names the call and the answer.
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
     * Creates the exception of a call whose answer cannot be taken whole.
     *
     * @param call the raw call, for example {@code "TzmQueryNetCluster"}
     * @param answer what the runtime answered, for example
     *     {@code "the answer at start index 9 announces 2 further clusters, as many as before"}
     */
    TzException(String call, String answer) {
        super(call + " failed: " + answer + " (" + TzError.MORE_DATA.name() + ")");
        this.call = call;
        this.lastError = TzError.MORE_DATA.code();
    }

    /**
     * The runtime's last error after the failing call, or
     * {@link TzError#MORE_DATA} for an answer this layer cannot take whole.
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
