package com.morvane.tz;

/**
 * The runtime's last-error codes that this layer knows by name.
 *
 * <p>Codes the runtime may report beyond these are carried by
 * {@link TzException} as their number, with the name {@code "UNKNOWN"}.
 */
public enum TzError {
    /** 4: an argument or control value does not fit the call. */
    BAD_ARGUMENT(4, "invalid parameter"),
    /** 5: the runtime has more data than the buffer holds. */
    MORE_DATA(5, "more data than the buffer holds"),
    /** 9: the runtime lacks the entry, or the form is not supported. */
    ENTRY_MISSING(9, "not supported"),
    /** 11: the form is not supported. */
    NOT_SUPPORTED(11, "form not supported"),
    /** 12: the entry table does not fit its buffer. */
    TABLE_TOO_LARGE(12, "more data than the buffer holds"),
    /** 17: an index past the last port or server. */
    NO_MORE_ITEMS(17, "no more items"),
    /** 20: no port of that name or number. */
    PORT_NOT_FOUND(20, "port not found"),
    /** 21: no box with that serial number on the port. */
    BOX_NOT_FOUND(21, "box not found"),
    /** 22: no entry of that firm and user code, or no such page. */
    ENTRY_NOT_FOUND(22, "entry not found"),
    /** 23: not an open subsystem or memory handle. */
    BAD_HANDLE(23, "not an open handle"),
    /** 24: no further memory block. */
    NO_MEMORY(24, "no further memory block"),
    /** 25: no key server of that number. */
    SERVER_NOT_FOUND(25, "key server not found"),
    /** 26: every user of the cluster is taken. */
    NO_FREE_USER(26, "no free user"),
    /** 27: the key server does not answer (a server stopped in the simulated runtime). */
    SERVER_DOWN(27, "key server does not answer"),
    /** 30: the key file could not be read (simulated runtime only). */
    KEY_FILE(30, "key file could not be read"),
    /** 128: the runtime TzWin64.dll cannot be loaded. */
    RUNTIME_MISSING(128, "the runtime TzWin64.dll cannot be loaded");

    private final int code;
    private final String description;

    TzError(int code, String description) {
        this.code = code;
        this.description = description;
    }

    /**
     * The runtime's number of this error.
     *
     * @return the last-error code
     */
    public int code() {
        return code;
    }

    /**
     * A short English description.
     *
     * @return the description, in lower case
     */
    public String description() {
        return description;
    }

    /**
     * The error of a last-error code.
     *
     * @param code a last-error code
     * @return its error, or null for a code this layer does not know
     */
    public static TzError of(int code) {
        for (TzError error : values()) {
            if (error.code == code) {
                return error;
            }
        }
        return null;
    }
}
