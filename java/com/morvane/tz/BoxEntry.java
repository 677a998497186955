package com.morvane.tz;

/**
 * One entry of a box's entry table.
 *
 * @param flags control flags, 0 to 4294967295
 * @param firmCode firm code, 0 to 4294967295
 * @param userCode user code, 0 to 4294967295
 * @param data1 first data value, 0 to 4294967295
 * @param data2 second data value, 0 to 4294967295
 */
public record BoxEntry(long flags, long firmCode, long userCode, long data1, long data2) {
    /**
     * Creates an entry of values its raw record holds.
     *
     * @param flags control flags
     * @param firmCode firm code
     * @param userCode user code
     * @param data1 first data value
     * @param data2 second data value
     * @throws IllegalArgumentException when a value is outside its range
     */
    public BoxEntry {
        Ranges.u32("flags", flags);
        Ranges.u32("firmCode", firmCode);
        Ranges.u32("userCode", userCode);
        Ranges.u32("data1", data1);
        Ranges.u32("data2", data2);
    }
}
