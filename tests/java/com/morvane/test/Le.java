package com.morvane.test;

/** Little-endian reading and writing of native records in tests. */
public final class Le {
    private Le() {}

    /** The unsigned 32-bit value at {@code offset}. */
    public static long u32(byte[] bytes, int offset) {
        return (bytes[offset] & 0xFFL) | (bytes[offset + 1] & 0xFFL) << 8 | (bytes[offset + 2] & 0xFFL) << 16
                | (bytes[offset + 3] & 0xFFL) << 24;
    }

    /** The unsigned 16-bit value at {@code offset}. */
    public static int u16(byte[] bytes, int offset) {
        return (bytes[offset] & 0xFF) | (bytes[offset + 1] & 0xFF) << 8;
    }

    /** The 64-bit value at {@code offset}. */
    public static long u64(byte[] bytes, int offset) {
        return u32(bytes, offset) | u32(bytes, offset + 4) << 32;
    }

    /** A record of {@code size} bytes with the given 32-bit values from offset 0. */
    public static byte[] record(int size, long... u32s) {
        byte[] bytes = new byte[size];
        for (int i = 0; i < u32s.length; i++) {
            putU32(bytes, 4 * i, u32s[i]);
        }
        return bytes;
    }

    /** Stores the low 32 bits of {@code value} at {@code offset}. */
    public static void putU32(byte[] bytes, int offset, long value) {
        for (int i = 0; i < 4; i++) {
            bytes[offset + i] = (byte) (value >>> (8 * i));
        }
    }

    /** Stores the low 16 bits of {@code value} at {@code offset}. */
    public static void putU16(byte[] bytes, int offset, int value) {
        bytes[offset] = (byte) value;
        bytes[offset + 1] = (byte) (value >>> 8);
    }
}
