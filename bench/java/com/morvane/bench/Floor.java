package com.morvane.bench;

/** The benchmark's own JNI library: an empty native method and a C++ loop over one runtime entry. */
final class Floor {
    static {
        System.loadLibrary("tzbenchfloor");
    }

    private Floor() {}

    /** Does nothing: the cost of a JNI call with the shape of TzbGetVersion2. */
    static native int empty(long a1);

    /** Nanoseconds of {@code calls} calls of a one-argument entry, straight from C++; -1 if not found. */
    static native long entryNanos(String library, String symbol, int calls);
}
