package com.morvane.tz;

/**
 * The ranges of the raw records' fields. The raw API hands on the low bits
 * of a number that its record cannot hold; this layer refuses such a number
 * instead, so that a request is never turned into another.
 */
final class Ranges {
    /** The most bytes of a port name the page call hands on (the rest would be cut). */
    static final int MAX_PAGE_PORT_BYTES = 63;

    private Ranges() {}

    private static IllegalArgumentException outside(String name, String range, long value) {
        return new IllegalArgumentException(name + " must be " + range + ", not " + value);
    }

    /** An unsigned 32-bit value: 0 to 4294967295. */
    static long u32(String name, long value) {
        if (value < 0 || value > 0xFFFFFFFFL) {
            throw outside(name, "from 0 to 4294967295", value);
        }
        return value;
    }

    /** A signed 32-bit value. */
    static long s32(String name, long value) {
        if (value < Integer.MIN_VALUE || value > Integer.MAX_VALUE) {
            throw outside(name, "from -2147483648 to 2147483647", value);
        }
        return value;
    }

    /** An unsigned 16-bit value: 0 to 65535. */
    static int u16(String name, int value) {
        if (value < 0 || value > 0xFFFF) {
            throw outside(name, "from 0 to 65535", value);
        }
        return value;
    }

    /** An unsigned 8-bit value: 0 to 255. */
    static int u8(String name, int value) {
        if (value < 0 || value > 0xFF) {
            throw outside(name, "from 0 to 255", value);
        }
        return value;
    }

    /** A count or index the runtime takes as unsigned 32 bits, in a Java int. */
    static int index(String name, int value) {
        if (value < 0) {
            throw outside(name, "from 0 to 2147483647", value);
        }
        return value;
    }

    /** A copy of an array of exactly {@code length} bytes. */
    static byte[] bytes(String name, byte[] array, int length) {
        if (array == null) {
            throw new NullPointerException(name);
        }
        if (array.length != length) {
            throw new IllegalArgumentException(name + " must hold " + length + " bytes, not " + array.length);
        }
        return array.clone();
    }

    /** A text the runtime receives as at most {@code max} bytes of modified UTF-8; null passes. */
    static String text(String name, String text, int max) {
        if (text == null) {
            return null;
        }
        long bytes = 0;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            bytes += c != 0 && c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
        if (bytes > max) {
            throw new IllegalArgumentException(name + " must be at most " + max + " bytes of modified UTF-8, not "
                    + bytes);
        }
        return text;
    }
}
