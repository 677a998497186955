package com.morvane;

/**
 * Native methods of the extended hardware-key runtime (TzExt64.dll).
 *
 * <p>The methods are static and served by the native library tezraljni64,
 * which loads the extended runtime on first use. Numbers travel as described
 * in {@link TzJavaApi}: a {@code long} argument reaches the runtime as its low
 * 32 bits. Neither method refuses an argument or throws an exception of its
 * own. The simulated extended runtime keeps a last error per thread, as
 * <a href="doc-files/key-file.md">key-file.md</a> describes.
 */
public class TzExtended {
    static {
        NativeLibrary.load();
    }

    /**
     * Reads the extended runtime's last-error code.
     *
     * @return the code, or 209 when the extended runtime or its entry cannot
     *     be loaded
     */
    public static native int TzxGetLastError();

    /**
     * Sets the extended runtime's last-error code.
     *
     * @param code the error code; its low 32 bits reach the runtime
     * @return the runtime's result, or 0 when the extended runtime or its entry
     *     cannot be loaded
     */
    public static native int TzxSetLastError(long code);
}
