package com.example.licence;

import com.morvane.TzJavaApi;

/**
 * The licence check of a program protected by a hardware key: the program
 * may run when an entry with its firm code and user code can be opened, on
 * any local key or through a key server's network licences, and it keeps
 * the entry open while it runs.
 */
public final class LicenceCheck {
    /** The runtime's last errors that mean "no licence here", not a fault. */
    static final int BOX_NOT_FOUND = 21;
    static final int ENTRY_NOT_FOUND = 22;
    static final int NO_FREE_USER = 26;

    private final String server;
    private final long firmCode;
    private final long userCode;

    /**
     * A check for one entry on the local keys.
     *
     * @param firmCode the firm code of the program's entry
     * @param userCode the user code of the program's entry
     */
    public LicenceCheck(long firmCode, long userCode) {
        this(null, firmCode, userCode);
    }

    /**
     * A check for one entry through a key server (a network licence).
     *
     * @param server the key server's name, or null for the local keys
     * @param firmCode the firm code of the program's entry
     * @param userCode the user code of the program's entry
     */
    public LicenceCheck(String server, long firmCode, long userCode) {
        this.server = server;
        this.firmCode = firmCode;
        this.userCode = userCode;
    }

    /**
     * Tells whether the program is licensed: opens the entry and closes it
     * again.
     *
     * @return true when the entry is present
     */
    public boolean isLicensed() {
        try {
            start().close();
            return true;
        } catch (LicenceException e) {
            return false;
        }
    }

    /**
     * Takes the licence for a session of the program. An error that does
     * not mean "no licence" (a key that did not answer once) is tried a
     * second time.
     *
     * @return the session, open until it is closed
     * @throws LicenceException when there is no licence to take
     */
    public Session start() {
        long handle = open();
        if (handle == 0 && !meansNoLicence(lastError())) {
            handle = open();
        }
        if (handle == 0) {
            throw new LicenceException(lastError());
        }
        return new Session(handle);
    }

    private long open() {
        TzJavaApi.TZBOPENENTRY entry = new TzJavaApi.TZBOPENENTRY();
        return TzJavaApi.TzbOpen2(0, 0, server, firmCode, userCode, entry) & 0xFFFFFFFFL;
    }

    private static boolean meansNoLicence(int error) {
        return error == BOX_NOT_FOUND || error == ENTRY_NOT_FOUND || error == NO_FREE_USER;
    }

    /**
     * Why the last call failed: the key runtime's last error.
     *
     * @return the runtime's last error code
     */
    public static int lastError() {
        return TzJavaApi.TzbGetLastError();
    }

    /** A licence taken: the opened entry. */
    public static final class Session implements AutoCloseable {
        private final long handle;

        Session(long handle) {
            this.handle = handle;
        }

        /**
         * Tells whether the licence still holds: the key is still there and
         * the server still answers.
         *
         * @return true while the entry answers
         */
        public boolean isValid() {
            return TzJavaApi.TzbQueryStatus2(handle, 0, new TzJavaApi.TZBSTATUS()) != 0;
        }

        /** Gives the licence back. */
        @Override
        public void close() {
            TzJavaApi.TzbClose2(handle);
        }
    }

    /** No licence could be taken; the runtime's last error tells why. */
    public static final class LicenceException extends RuntimeException {
        private static final long serialVersionUID = 1L;
        private final int error;

        LicenceException(int error) {
            super(reason(error) + " (last error " + error + ")");
            this.error = error;
        }

        /**
         * The runtime's last error.
         *
         * @return its code
         */
        public int error() {
            return error;
        }

        private static String reason(int error) {
            switch (error) {
            case BOX_NOT_FOUND: return "no key";
            case ENTRY_NOT_FOUND: return "the key does not license this program";
            case NO_FREE_USER: return "every network licence is in use";
            case 27: return "the key server does not answer";
            default: return "the key runtime failed";
            }
        }
    }
}
