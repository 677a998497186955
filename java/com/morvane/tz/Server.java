package com.morvane.tz;

import java.net.InetAddress;

/**
 * The state of a key server.
 *
 * @param index the server's number, 0 to 2147483647, in the order the runtime enumerates them
 * @param name the server's name
 * @param description the server's description
 * @param address the server's network address (an IPv4 address given as
 *     {@code ::ffff:a.b.c.d} comes as an {@link java.net.Inet4Address})
 * @param flags control flags, 0 to 4294967295
 * @param update update counter, 0 to 4294967295
 * @param clustersAvailable number of clusters available, 0 to 65535
 * @param clustersInUse number of clusters in use, 0 to 65535
 */
public record Server(int index, String name, String description, InetAddress address, long flags, long update,
                     int clustersAvailable, int clustersInUse) {
    /**
     * Creates a server state of values its raw record holds.
     *
     * @param index the server's number
     * @param name the server's name
     * @param description the server's description
     * @param address the server's network address
     * @param flags control flags
     * @param update update counter
     * @param clustersAvailable number of clusters available
     * @param clustersInUse number of clusters in use
     * @throws IllegalArgumentException when a number is outside its range
     */
    public Server {
        Ranges.index("index", index);
        Ranges.u32("flags", flags);
        Ranges.u32("update", update);
        Ranges.u16("clustersAvailable", clustersAvailable);
        Ranges.u16("clustersInUse", clustersInUse);
    }
}
