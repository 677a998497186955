package com.morvane.tz;

/**
 * The status of an opened entry.
 *
 * @param flags status flags (bit 0x1: available; bit 0x2: reached through a key server)
 * @param driverInterface the port's driver interface
 */
public record EntryStatus(int flags, int driverInterface) {}
