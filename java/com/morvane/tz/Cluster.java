package com.morvane.tz;

/**
 * One cluster of a key server.
 *
 * @param id cluster identifier, 0 to 65535
 * @param name the cluster's name
 * @param flags control flags, 0 to 4294967295
 * @param firmCode firm code, 0 to 4294967295
 * @param userCode user code, 0 to 4294967295
 * @param maxUsers maximum number of users, 0 to 65535
 * @param freeUsers number of free users, 0 to 65535
 * @param freeNetUsers number of free users of the network service, 0 to 65535
 */
public record Cluster(int id, String name, long flags, long firmCode, long userCode, int maxUsers, int freeUsers,
                      int freeNetUsers) {
    /**
     * Creates a cluster of values its raw record holds.
     *
     * @param id cluster identifier
     * @param name the cluster's name
     * @param flags control flags
     * @param firmCode firm code
     * @param userCode user code
     * @param maxUsers maximum number of users
     * @param freeUsers number of free users
     * @param freeNetUsers number of free users of the network service
     * @throws IllegalArgumentException when a number is outside its range
     */
    public Cluster {
        Ranges.u16("id", id);
        Ranges.u32("flags", flags);
        Ranges.u32("firmCode", firmCode);
        Ranges.u32("userCode", userCode);
        Ranges.u16("maxUsers", maxUsers);
        Ranges.u16("freeUsers", freeUsers);
        Ranges.u16("freeNetUsers", freeNetUsers);
    }
}
