package com.morvane.tz;

/**
 * The description of an opened entry.
 *
 * @param port the port's text
 * @param portNumber the port's number, -2147483648 to 2147483647
 * @param serial the box's serial record
 * @param version version of the entry, 0 to 65535
 * @param entry entry number, 0 to 65535
 * @param firmCode firm code, 0 to 4294967295
 * @param userCode user code, 0 to 4294967295
 * @param flags control flags, 0 to 4294967295
 */
public record EntryDescription(String port, long portNumber, Serial serial, int version, int entry, long firmCode,
                               long userCode, long flags) {
    /**
     * Creates a description of values its raw record holds.
     *
     * @param port the port's text
     * @param portNumber the port's number
     * @param serial the box's serial record
     * @param version version of the entry
     * @param entry entry number
     * @param firmCode firm code
     * @param userCode user code
     * @param flags control flags
     * @throws IllegalArgumentException when a number is outside its range
     */
    public EntryDescription {
        Ranges.s32("portNumber", portNumber);
        Ranges.u16("version", version);
        Ranges.u16("entry", entry);
        Ranges.u32("firmCode", firmCode);
        Ranges.u32("userCode", userCode);
        Ranges.u32("flags", flags);
    }
}
