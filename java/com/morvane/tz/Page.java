package com.morvane.tz;

import java.util.Arrays;
import java.util.HexFormat;

/**
 * One page of a box's extended memory. The arrays are copied in and out, so
 * the value stays unchanged.
 *
 * @param number page number, 0 to 65535
 * @param signature the page's 8 signature bytes
 * @param data the page's 32 data bytes
 */
public record Page(int number, byte[] signature, byte[] data) {
    /** Bytes of a page's signature. */
    static final int SIGNATURE_BYTES = 8;
    /** Bytes of a page's data. */
    static final int DATA_BYTES = 32;

    /**
     * Creates a page from copies of the arrays.
     *
     * @param number page number
     * @param signature signature bytes, exactly 8
     * @param data data bytes, exactly 32
     * @throws IllegalArgumentException when the number is outside its range
     *     or an array does not hold what the raw record holds
     * @throws NullPointerException when an array is null
     */
    public Page {
        Ranges.u16("number", number);
        signature = Ranges.bytes("signature", signature, SIGNATURE_BYTES);
        data = Ranges.bytes("data", data, DATA_BYTES);
    }


    /**
     * The signature bytes.
     *
     * @return a copy
     */
    @Override
    public byte[] signature() {
        return signature.clone();
    }

    /**
     * The data bytes.
     *
     * @return a copy
     */
    @Override
    public byte[] data() {
        return data.clone();
    }

    /**
     * Equal number and bytes.
     *
     * @param other another object
     * @return true when other is a page with the same number and bytes
     */
    @Override
    public boolean equals(Object other) {
        return other instanceof Page p && p.number == number && Arrays.equals(p.signature, signature)
                && Arrays.equals(p.data, data);
    }

    /**
     * A hash of the number and the bytes.
     *
     * @return the hash code
     */
    @Override
    public int hashCode() {
        return 31 * (31 * number + Arrays.hashCode(signature)) + Arrays.hashCode(data);
    }

    /**
     * The page with its bytes in hexadecimal.
     *
     * @return for example {@code Page[number=0, signature=5453..., data=0011...]}
     */
    @Override
    public String toString() {
        HexFormat hex = HexFormat.of().withUpperCase();
        return "Page[number=" + number + ", signature=" + hex.formatHex(signature) + ", data=" + hex.formatHex(data)
                + "]";
    }
}
