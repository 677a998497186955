package com.morvane.tz;

/**
 * The configuration of a box.
 *
 * @param version version of the box, 0 to 65535
 * @param flags control flags, 0 to 4294967295
 * @param programCount program count, 0 to 4294967295
 * @param config configuration bits, 0 to 4294967295
 * @param extMemPages number of extended-memory pages, 0 to 65535
 * @param asicBuild build of the box's chip, 0 to 65535
 */
public record BoxConfig(int version, long flags, long programCount, long config, int extMemPages, int asicBuild) {
    /**
     * Creates a configuration of values its raw record holds.
     *
     * @param version version of the box
     * @param flags control flags
     * @param programCount program count
     * @param config configuration bits
     * @param extMemPages number of extended-memory pages
     * @param asicBuild build of the box's chip
     * @throws IllegalArgumentException when a value is outside its range
     */
    public BoxConfig {
        Ranges.u16("version", version);
        Ranges.u32("flags", flags);
        Ranges.u32("programCount", programCount);
        Ranges.u32("config", config);
        Ranges.u16("extMemPages", extMemPages);
        Ranges.u16("asicBuild", asicBuild);
    }
}
