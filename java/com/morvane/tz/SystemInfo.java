package com.morvane.tz;

/**
 * The description of the subsystem behind an opened entry.
 *
 * @param flags control flags, 0 to 4294967295 (0x1 local, 0x2 network)
 * @param serverName the key server's name; empty for a local entry
 * @param netUser network user id, 0 to 65535
 * @param maxUsers maximum number of users, 0 to 65535
 * @param freeUsers number of free users, 0 to 65535
 * @param maxData maximum data size, 0 to 65535
 * @param refreshErrors number of refresh errors, 0 to 65535
 */
public record SystemInfo(long flags, String serverName, int netUser, int maxUsers, int freeUsers, int maxData,
                         int refreshErrors) {
    /**
     * Creates a description of values its raw record holds.
     *
     * @param flags control flags
     * @param serverName the key server's name
     * @param netUser network user id
     * @param maxUsers maximum number of users
     * @param freeUsers number of free users
     * @param maxData maximum data size
     * @param refreshErrors number of refresh errors
     * @throws IllegalArgumentException when a number is outside its range
     */
    public SystemInfo {
        Ranges.u32("flags", flags);
        Ranges.u16("netUser", netUser);
        Ranges.u16("maxUsers", maxUsers);
        Ranges.u16("freeUsers", freeUsers);
        Ranges.u16("maxData", maxData);
        Ranges.u16("refreshErrors", refreshErrors);
    }
}
