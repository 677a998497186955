package com.example.licence;

import com.morvane.TzJavaApi;

/**
 * The licence check of a program protected by a hardware key: the program
 * may run when an entry with its firm code and user code can be opened on
 * any key of the machine.
 */
public final class LicenceCheck {
    private final long firmCode;
    private final long userCode;

    /**
     * A check for one entry.
     *
     * @param firmCode the firm code of the program's entry
     * @param userCode the user code of the program's entry
     */
    public LicenceCheck(long firmCode, long userCode) {
        this.firmCode = firmCode;
        this.userCode = userCode;
    }

    /**
     * Tells whether the program is licensed: opens the entry on any local
     * key and closes it again.
     *
     * @return true when the entry is present
     */
    public boolean isLicensed() {
        TzJavaApi.TZBOPENENTRY entry = new TzJavaApi.TZBOPENENTRY();
        long handle = TzJavaApi.TzbOpen2(0, 0, null, firmCode, userCode, entry) & 0xFFFFFFFFL;
        if (handle == 0) {
            return false;
        }
        TzJavaApi.TzbClose2(handle);
        return true;
    }

    /**
     * Why the last check failed: the key runtime's last error.
     *
     * @return the runtime's last error code
     */
    public static int lastError() {
        return TzJavaApi.TzbGetLastError();
    }
}
