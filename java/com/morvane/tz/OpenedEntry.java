package com.morvane.tz;

import com.morvane.TzJavaApi;

/**
 * An entry opened by {@link KeyRuntime#open(long, long)}: a subsystem handle
 * of the runtime, closed by {@link #close()} (try-with-resources).
 *
 * <p>Thread safety: an opened entry may be shared between threads; its calls
 * are serialised with the rest of this package, and {@link #close()} closes
 * the handle once, however often and from wherever it is called. Once closed,
 * the queries throw {@link IllegalStateException}.
 */
public final class OpenedEntry implements AutoCloseable {
    private final long handle;
    private boolean closed;

    OpenedEntry(long handle) {
        this.handle = handle;
    }

    /**
     * The runtime's subsystem handle.
     *
     * @return the handle, unsigned 32 bits
     */
    public long handle() {
        return handle;
    }

    /**
     * Whether {@link #close()} has been called.
     *
     * @return true once closed
     */
    public boolean isClosed() {
        synchronized (KeyRuntime.LOCK) {
            return closed;
        }
    }

    private void checkOpen() {
        if (closed) {
            throw new IllegalStateException("entry handle " + handle + " is closed");
        }
    }

    /**
     * The description of the entry: port, box, entry number and codes.
     *
     * @return the description
     * @throws TzException when the call fails
     */
    public EntryDescription description() {
        return KeyRuntime.locked(() -> {
            checkOpen();
            TzJavaApi.TZBOPENENTRY e = new TzJavaApi.TZBOPENENTRY();
            e.pszPort = new StringBuffer();
            e.tzbsr = new TzJavaApi.TZBSERIAL();
            if (TzJavaApi.TzbQueryEntry2(handle, 0, e) == 0) {
                throw KeyRuntime.failure("TzbQueryEntry2");
            }
            return new EntryDescription(e.pszPort.toString(), e.lPort, KeyRuntime.serial(e.tzbsr),
                    KeyRuntime.u16(e.usVersion), KeyRuntime.u16(e.usEntry), e.ulFirmCode, e.ulUserCode, e.flCtrl);
        });
    }

    /**
     * The entry itself, with its data values.
     *
     * @return the entry
     * @throws TzException when the call fails
     */
    public BoxEntry data() {
        return KeyRuntime.locked(() -> {
            checkOpen();
            TzJavaApi.TZBBOXENTRY e = new TzJavaApi.TZBBOXENTRY();
            if (TzJavaApi.TzbQueryEntry2(handle, 0, e) == 0) {
                throw KeyRuntime.failure("TzbQueryEntry2");
            }
            return KeyRuntime.entry(e);
        });
    }

    /**
     * The status of the entry.
     *
     * @return the status
     * @throws TzException when the call fails
     */
    public EntryStatus status() {
        return KeyRuntime.locked(() -> {
            checkOpen();
            TzJavaApi.TZBSTATUS s = new TzJavaApi.TZBSTATUS();
            if (TzJavaApi.TzbQueryStatus2(handle, 0, s) == 0) {
                throw KeyRuntime.failure("TzbQueryStatus2");
            }
            return new EntryStatus(KeyRuntime.u16(s.usFlags), KeyRuntime.u16(s.usDrvInt));
        });
    }

    /**
     * The description of the subsystem behind the entry.
     *
     * @return the description
     * @throws TzException when the call fails
     */
    public SystemInfo system() {
        return KeyRuntime.locked(() -> {
            checkOpen();
            TzJavaApi.TZBSYSTEM s = new TzJavaApi.TZBSYSTEM();
            s.pszServerName = new StringBuffer();
            if (TzJavaApi.TzbQuerySystem2(handle, 0, s, 0) == 0) {
                throw KeyRuntime.failure("TzbQuerySystem2");
            }
            return new SystemInfo(s.flCtrl, s.pszServerName.toString(), KeyRuntime.u16(s.idNetUser),
                    KeyRuntime.u16(s.cMaxUser), KeyRuntime.u16(s.cFreeUser), KeyRuntime.u16(s.cbMaxData),
                    KeyRuntime.u16(s.cRefreshError));
        });
    }

    /**
     * Closes the handle; later calls do nothing.
     *
     * @throws TzException when the runtime refuses to close it (the entry
     *     counts as closed all the same)
     */
    @Override
    public void close() {
        synchronized (KeyRuntime.LOCK) {
            if (closed) {
                return;
            }
            closed = true;
            if (TzJavaApi.TzbClose2(handle) == 0) {
                throw KeyRuntime.failure("TzbClose2");
            }
        }
    }
}
