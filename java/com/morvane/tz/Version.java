package com.morvane.tz;

/**
 * A version record: of this library or of the runtime.
 *
 * @param major major version
 * @param minor minor version
 * @param build build number
 * @param count count
 * @param year year of the version
 * @param month month of the version, 1 to 12
 * @param day day of the version, 1 to 31
 */
public record Version(int major, int minor, int build, int count, int year, int month, int day) {
    /**
     * The date as year-month-day.
     *
     * @return for example {@code "2025-10-27"}
     */
    public String date() {
        return String.format("%04d-%02d-%02d", year, month, day);
    }
}
