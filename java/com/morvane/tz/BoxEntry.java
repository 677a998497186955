package com.morvane.tz;

/**
 * One entry of a box's entry table.
 *
 * @param flags control flags, unsigned 32 bits
 * @param firmCode firm code, unsigned 32 bits
 * @param userCode user code, unsigned 32 bits
 * @param data1 first data value, unsigned 32 bits
 * @param data2 second data value, unsigned 32 bits
 */
public record BoxEntry(long flags, long firmCode, long userCode, long data1, long data2) {}
