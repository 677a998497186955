package com.morvane.tz;

/**
 * One cluster of a key server.
 *
 * @param id cluster identifier
 * @param name the cluster's name
 * @param flags control flags, unsigned 32 bits
 * @param firmCode firm code, unsigned 32 bits
 * @param userCode user code, unsigned 32 bits
 * @param maxUsers maximum number of users
 * @param freeUsers number of free users
 * @param freeNetUsers number of free users of the network service
 */
public record Cluster(int id, String name, long flags, long firmCode, long userCode, int maxUsers, int freeUsers,
                      int freeNetUsers) {}
