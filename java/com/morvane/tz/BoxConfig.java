package com.morvane.tz;

/**
 * The configuration of a box.
 *
 * @param version version of the box
 * @param flags control flags, unsigned 32 bits
 * @param programCount program count, unsigned 32 bits
 * @param config configuration bits, unsigned 32 bits
 * @param extMemPages number of extended-memory pages
 * @param asicBuild build of the box's chip
 */
public record BoxConfig(int version, long flags, long programCount, long config, int extMemPages, int asicBuild) {}
