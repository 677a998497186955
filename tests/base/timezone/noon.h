// Local calendar times at noon for the time-zone test programs.
#pragma once

#include <cstdint>

#include "base/os/time.h"

namespace mvb_test {

inline mvb::SystemTime Noon(unsigned year, unsigned month, unsigned day) {
    mvb::SystemTime time;
    time.year = static_cast<std::uint16_t>(year);
    time.month = static_cast<std::uint16_t>(month);
    time.day = static_cast<std::uint16_t>(day);
    time.hour = 12;
    return time;
}

}  // namespace mvb_test
