package com.morvane.tz;

/**
 * The serial record of a hardware key (box).
 *
 * @param serial serial number, unsigned 32 bits
 * @param mask mask of the serial number, 16 bits
 */
public record Serial(long serial, int mask) {}
