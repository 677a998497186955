package com.morvane.tz;

/**
 * The status of an opened entry.
 *
 * @param flags status flags, 0 to 65535 (bit 0x1: available; bit 0x2: reached through a key server)
 * @param driverInterface the port's driver interface, 0 to 65535
 */
public record EntryStatus(int flags, int driverInterface) {
    /**
     * Creates a status of values its raw record holds.
     *
     * @param flags status flags
     * @param driverInterface the port's driver interface
     * @throws IllegalArgumentException when a value is outside its range
     */
    public EntryStatus {
        Ranges.u16("flags", flags);
        Ranges.u16("driverInterface", driverInterface);
    }
}
