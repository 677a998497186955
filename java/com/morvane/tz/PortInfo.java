package com.morvane.tz;

/**
 * A port as the runtime describes it by name.
 *
 * @param name the port's name
 * @param number the port's number
 * @param flags control flags, unsigned 32 bits
 */
public record PortInfo(String name, int number, long flags) {}
