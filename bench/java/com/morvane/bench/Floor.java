package com.morvane.bench;

/** The benchmark's own JNI library: an empty native method, C++ loops over the runtime's entries, memcpy. */
final class Floor {
    static {
        System.loadLibrary("tzbenchfloor");
    }

    private Floor() {}

    /** Does nothing: the cost of a JNI call with the shape of TzbGetVersion2. */
    static native int empty(long a1);

    /** Opens the runtime library for {@link #entryNanos}; false if it cannot be opened. */
    static native boolean open(String library);

    /** Nanoseconds of {@code calls} calls of the entry of a row, straight from C++; -1 if not found. */
    static native long entryNanos(int row, int size, int calls);

    /** Nanoseconds of {@code calls} memcpy calls of {@code size} bytes. */
    static native long memcpyNanos(int size, int calls);
}
