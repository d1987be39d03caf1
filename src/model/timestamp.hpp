// A moment of the system clock as the `Timestamp` record, in UTC (offset
// 0, 0, 0), e.g.
//   utc_timestamp(sys_days{2024y / December / 31} + 13h) -> {2024, 366, 13, 0, 0, 0, 0, 0, 0}
#pragma once

#include <chrono>

#include "model/results.hpp"

namespace corvane {

Timestamp utc_timestamp(std::chrono::system_clock::time_point moment);

}  // namespace corvane
