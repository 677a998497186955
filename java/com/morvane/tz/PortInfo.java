package com.morvane.tz;

/**
 * A port as the runtime describes it by name.
 *
 * @param name the port's name
 * @param number the port's number (the raw record's signed 32 bits)
 * @param flags control flags, 0 to 4294967295
 */
public record PortInfo(String name, int number, long flags) {
    /**
     * Creates a port of values its raw record holds.
     *
     * @param name the port's name
     * @param number the port's number
     * @param flags control flags
     * @throws IllegalArgumentException when the flags are outside their range
     */
    public PortInfo {
        Ranges.u32("flags", flags);
    }
}
