// time_units.h: the units of the host's times, which it counts in microseconds.
#pragma once

#include <cstdint>

constexpr int64_t microsPerSecond = 1000000;
constexpr int32_t secondsPerDay = 24 * 3600;
constexpr int64_t microsPerDay = secondsPerDay * microsPerSecond;
