package com.morvane.tz;

/**
 * The description of an opened entry.
 *
 * @param port the port's text
 * @param portNumber the port's number
 * @param serial the box's serial record
 * @param version version of the entry
 * @param entry entry number
 * @param firmCode firm code, unsigned 32 bits
 * @param userCode user code, unsigned 32 bits
 * @param flags control flags, unsigned 32 bits
 */
public record EntryDescription(String port, long portNumber, Serial serial, int version, int entry, long firmCode,
                               long userCode, long flags) {}
