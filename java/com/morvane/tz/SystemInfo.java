package com.morvane.tz;

/**
 * The description of the subsystem behind an opened entry.
 *
 * @param flags control flags, unsigned 32 bits (0x1 local, 0x2 network)
 * @param serverName the key server's name; empty for a local entry
 * @param netUser network user id
 * @param maxUsers maximum number of users
 * @param freeUsers number of free users
 * @param maxData maximum data size
 * @param refreshErrors number of refresh errors
 */
public record SystemInfo(long flags, String serverName, int netUser, int maxUsers, int freeUsers, int maxData,
                         int refreshErrors) {}
