package com.morvane.tz;

/**
 * The serial record of a hardware key (box).
 *
 * @param serial serial number, 0 to 4294967295
 * @param mask mask of the serial number, 0 to 65535
 */
public record Serial(long serial, int mask) {
    /**
     * Creates a serial record of values its raw record holds.
     *
     * @param serial serial number
     * @param mask mask of the serial number
     * @throws IllegalArgumentException when a value is outside its range
     */
    public Serial {
        Ranges.u32("serial", serial);
        Ranges.u16("mask", mask);
    }
}
