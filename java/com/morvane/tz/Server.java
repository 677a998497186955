package com.morvane.tz;

import java.net.InetAddress;

/**
 * The state of a key server.
 *
 * @param index the server's number, from 0, in the order the runtime enumerates them
 * @param name the server's name
 * @param description the server's description
 * @param address the server's network address (an IPv4 address given as
 *     {@code ::ffff:a.b.c.d} comes as an {@link java.net.Inet4Address})
 * @param flags control flags, unsigned 32 bits
 * @param update update counter, unsigned 32 bits
 * @param clustersAvailable number of clusters available
 * @param clustersInUse number of clusters in use
 */
public record Server(int index, String name, String description, InetAddress address, long flags, long update,
                     int clustersAvailable, int clustersInUse) {}
