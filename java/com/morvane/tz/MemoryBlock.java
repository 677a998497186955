package com.morvane.tz;

import com.morvane.TzJavaApi;
import java.util.Arrays;

/**
 * A block of the runtime's memory from {@link KeyRuntime#allocate(int)},
 * freed by {@link #close()} (try-with-resources).
 *
 * <p>Thread safety: a block may be shared between threads; its calls are
 * serialised with the rest of this package, and {@link #close()} frees the
 * block once. Once closed, reads and writes throw
 * {@link IllegalStateException}.
 */
public final class MemoryBlock implements AutoCloseable {
    private final long handle;
    private final int size;
    private boolean closed;

    MemoryBlock(long handle, int size) {
        this.handle = handle;
        this.size = size;
    }

    /**
     * The runtime's memory handle.
     *
     * @return the handle, unsigned 32 bits
     */
    public long handle() {
        return handle;
    }

    /**
     * The size asked for when the block was allocated.
     *
     * @return the size in bytes, 0 to 2147483647
     */
    public int size() {
        return size;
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
            throw new IllegalStateException("memory handle " + handle + " is closed");
        }
    }

    /**
     * Writes bytes at the start of the block.
     *
     * @param bytes the bytes
     * @throws TzException when the runtime refuses (for example more bytes
     *     than the block holds)
     */
    public void write(byte[] bytes) {
        KeyRuntime.locked(() -> {
            checkOpen();
            if (TzJavaApi.TzbWriteMem(handle, bytes, bytes.length) == 0 && bytes.length > 0) {
                throw KeyRuntime.failure("TzbWriteMem");
            }
            return null;
        });
    }

    /**
     * Reads the whole block, with one runtime call and a buffer of the
     * block's size: the block holds no more than the size it was allocated
     * with.
     *
     * @return the bytes the runtime gives, at most {@link #size()}; empty for
     *     a block of size 0 (the runtime is not asked)
     * @throws TzException when the call fails, or with
     *     {@link TzError#MORE_DATA} when the runtime answers more bytes than
     *     the block holds
     */
    public byte[] read() {
        return KeyRuntime.locked(() -> {
            checkOpen();
            if (size == 0) {
                return new byte[0];
            }
            byte[] buffer = new byte[size];
            long result = TzJavaApi.TzbReadMem(handle, buffer, size);
            if (result == 0) {
                throw KeyRuntime.failure("TzbReadMem");
            }
            if (result < 0 || result > size) {
                throw new TzException("TzbReadMem", "the runtime answers " + (result & 0xFFFFFFFFL)
                        + " bytes for a block of " + size);
            }
            return result == size ? buffer : Arrays.copyOf(buffer, (int) result);
        });
    }

    /**
     * Frees the block; later calls do nothing.
     *
     * @throws TzException when the runtime refuses to free it (the block
     *     counts as closed all the same)
     */
    @Override
    public void close() {
        synchronized (KeyRuntime.LOCK) {
            if (closed) {
                return;
            }
            closed = true;
            if (!TzJavaApi.TzbFreeMem(handle)) {
                throw KeyRuntime.failure("TzbFreeMem");
            }
        }
    }
}
