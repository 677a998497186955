package com.morvane.tz;

/**
 * A version record: of this library or of the runtime.
 *
 * @param major major version, 0 to 65535
 * @param minor minor version, 0 to 65535
 * @param build build number, 0 to 65535
 * @param count count, 0 to 65535
 * @param year year of the version, 0 to 65535
 * @param month month of the version, 1 to 12 (the raw record's byte holds 0 to 255)
 * @param day day of the version, 1 to 31 (the raw record's byte holds 0 to 255)
 */
public record Version(int major, int minor, int build, int count, int year, int month, int day) {
    /**
     * Creates a version of values its raw record holds.
     *
     * @param major major version
     * @param minor minor version
     * @param build build number
     * @param count count
     * @param year year of the version
     * @param month month of the version
     * @param day day of the version
     * @throws IllegalArgumentException when a value is outside its range
     */
    public Version {
        Ranges.u16("major", major);
        Ranges.u16("minor", minor);
        Ranges.u16("build", build);
        Ranges.u16("count", count);
        Ranges.u16("year", year);
        Ranges.u8("month", month);
        Ranges.u8("day", day);
    }

    /**
     * The date as year-month-day.
     *
     * @return for example {@code "2025-10-27"}
     */
    public String date() {
        return String.format("%04d-%02d-%02d", year, month, day);
    }
}
