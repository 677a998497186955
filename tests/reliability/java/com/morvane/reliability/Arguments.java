package com.morvane.reliability;

import com.morvane.TzJavaApi;
import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.lang.reflect.Array;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.util.Random;

/**
 * Random arguments for the native methods, the way a careless or hostile
 * caller hands them in: numbers at and around the edges (negative, huge,
 * beyond 32 bits), null or empty or very long texts with characters outside
 * ASCII, null or short or long arrays, record objects with null fields and
 * arrays of the wrong length, and objects of the wrong class where a method
 * takes an Object. Record objects are made by reflection from the public
 * fields of the record classes, so new records need nothing here.
 */
final class Arguments {
    private static final long[] LONGS = {
        0, 1, 2, 5, 0x8, 0x10, 0x11, 0x18, 0x20, 0x30, 0x80000, 0x80010, 0xFFFF, 0x7FFFFFFFL, 0x80000000L,
        0xFFFFFFFFL, (1L << 32) + 5, -1, Long.MIN_VALUE, Long.MAX_VALUE,
    };
    private static final int[] INTS = {
        0, 1, -1, 4, 8, 16, 255, 256, 257, 1024, 65535, 65536, Integer.MAX_VALUE, Integer.MIN_VALUE,
        Integer.MAX_VALUE - 7, -256,
    };
    private static final String[] TEXT_PIECES = {
        "COM1", "LPT", "\u00e4\u00f6\u00fc\u00df", "\u20ac", "\u65e5\u672c", "\ud83d\ude00", "\ud800", "\udc00",
        "\u0000", " ", "%s%n%x", "\\\\server\\share", "\uffff",
    };

    private final Random random;

    Arguments(Random random) {
        this.random = random;
    }

    long nextLong() {
        return random.nextBoolean() ? LONGS[random.nextInt(LONGS.length)] : random.nextLong() >> random.nextInt(64);
    }

    int nextInt() {
        switch (random.nextInt(3)) {
            case 0: return INTS[random.nextInt(INTS.length)];
            case 1: return random.nextInt(600) - 20;
            default: return random.nextInt();
        }
    }

    short nextShort() {
        return (short) nextLong();
    }

    /** Null, empty, short, 300 characters (beyond the 256-byte text buffers) or long (20 000). */
    String nextString() {
        int kind = random.nextInt(10);
        if (kind == 0) return null;
        if (kind == 1) return "";
        int length = kind < 6 ? random.nextInt(12) : kind < 9 ? 250 + random.nextInt(20) : 20000;
        StringBuilder text = new StringBuilder(length + 8);
        while (text.length() < length) {
            if (random.nextInt(3) == 0) text.append(TEXT_PIECES[random.nextInt(TEXT_PIECES.length)]);
            else text.append((char) (random.nextBoolean() ? 32 + random.nextInt(95) : random.nextInt(0x10000)));
        }
        return text.toString();
    }

    StringBuffer nextStringBuffer() {
        String text = nextString();
        return text == null ? null : new StringBuffer(text);
    }

    int nextLength() {
        switch (random.nextInt(8)) {
            case 0: return 0;
            case 1: return 1 + random.nextInt(3);
            case 2: return 4 + random.nextInt(8);
            case 3: return 10 + random.nextInt(3);
            case 4: return 20 + random.nextInt(300);
            case 5: return 4096;
            default: return random.nextInt(16);
        }
    }

    byte[] nextBytes() {
        if (random.nextInt(6) == 0) return null;
        byte[] bytes = new byte[nextLength()];
        random.nextBytes(bytes);
        return bytes;
    }

    /** An argument or field value of the given type. */
    Object next(Class<?> type, int depth) {
        if (type == long.class) return nextLong();
        if (type == int.class) return nextInt();
        if (type == short.class) return nextShort();
        if (type == byte.class) return (byte) random.nextInt();
        if (type == boolean.class) return random.nextBoolean();
        if (type == String.class) return nextString();
        if (type == StringBuffer.class) return nextStringBuffer();
        if (type == byte[].class) return nextBytes();
        if (type == Object.class) return nextObject(depth);
        if (random.nextInt(8) == 0) return null;
        if (type.isArray()) return nextArray(type.getComponentType(), depth);
        if (type.getEnclosingClass() == TzJavaApi.class) return nextRecord(type, depth);
        return null;
    }

    /** Something for an Object parameter: a record of any class, a StringBuffer, a String or null. */
    Object nextObject(int depth) {
        Class<?>[] records = TzJavaApi.class.getClasses();
        switch (random.nextInt(5)) {
            case 0: return null;
            case 1: return nextStringBuffer();
            case 2: return "not a record";
            default: return nextRecord(records[random.nextInt(records.length)], depth);
        }
    }

    private Object nextArray(Class<?> component, int depth) {
        // Arrays of records stay short: their elements are records with texts of their own.
        int length = component.isPrimitive() ? nextLength() : Math.min(nextLength(), 12 + random.nextInt(8));
        Object array = Array.newInstance(component, length);
        if (component.isPrimitive()) {
            for (int i = 0; i < length; i++) Array.set(array, i, next(component, depth + 1));
        } else if (depth < 3) {
            for (int i = 0; i < length; i++) {
                if (random.nextInt(6) != 0) Array.set(array, i, next(component, depth + 1));
            }
        }
        return array;
    }

    Object nextRecord(Class<?> type, int depth) {
        try {
            Object record = type.getConstructor().newInstance();
            if (depth > 3) return record;
            for (Field field : type.getFields()) {
                if (Modifier.isStatic(field.getModifiers())) continue;
                field.set(record, next(field.getType(), depth + 1));
            }
            return record;
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException("record class " + type.getName(), e);
        }
    }

    /** Random output bytes for a runtime buffer: plain noise, or small values so counts and offsets land near the edges. */
    byte[] nextOutput() {
        byte[] bytes = new byte[random.nextInt(4) == 0 ? random.nextInt(16) : random.nextInt(700)];
        switch (random.nextInt(3)) {
            case 0:
                random.nextBytes(bytes);
                break;
            case 1:
                for (int i = 0; i < bytes.length; i++) {
                    int r = random.nextInt(16);
                    bytes[i] = (byte) (r < 13 ? r : r == 13 ? 0xFF : r == 14 ? 0x24 : 0x80);
                }
                break;
            default:
                for (int i = 0; i < bytes.length; i++) bytes[i] = (byte) (32 + random.nextInt(95));
                break;
        }
        return bytes;
    }

    /** A text as the runtime hands it out: modified UTF-8, without the terminating zero. */
    byte[] nextRuntimeText() {
        String text = nextString();
        if (text == null) text = "";
        if (text.length() > 2000) text = text.substring(0, 2000);
        try {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            new DataOutputStream(out).writeUTF(text);
            byte[] encoded = out.toByteArray();
            return java.util.Arrays.copyOfRange(encoded, 2, encoded.length);
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
    }

    /** A 32-bit runtime result: failure, success, sizes around the buffers, or anything. */
    long nextResult() {
        switch (random.nextInt(6)) {
            case 0: return 0;
            case 1: return 1;
            case 2: return random.nextInt(700);
            case 3: return 0xFFFFFFFFL;
            default: return random.nextLong() & 0xFFFFFFFFL;
        }
    }
}
