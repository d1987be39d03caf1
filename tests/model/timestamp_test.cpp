/*
 * Checks that utc_timestamp splits a system_clock moment into year, day of year and UTC time of
 * day down to nanoseconds, with the last three fields zero.
 */
#include "model/timestamp.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace std::chrono;

struct TimestampCase {
    system_clock::time_point moment;
    Timestamp expected;
};

TEST(Timestamp, DayOfYearAndTimeOfDayInUtc) {
    // Days count from 1. In leap year 2024, March 1 is 31 + 29 + 1 = 61 and December 31 is 366. A
    // moment just before the epoch still yields positive fields.
    const TimestampCase cases[] = {
        {sys_days{1970y / January / 1}, {1970, 1, 0, 0, 0, 0, 0, 0, 0}},
        {sys_days{2023y / January / 1} + 23h + 59min + 59s + 999999999ns, {2023, 1, 23, 59, 59, 999999999, 0, 0, 0}},
        {sys_days{2023y / December / 31} + 12h, {2023, 365, 12, 0, 0, 0, 0, 0, 0}},
        {sys_days{2024y / December / 31} + 1h + 2min + 3s + 4ns, {2024, 366, 1, 2, 3, 4, 0, 0, 0}},
        {sys_days{2024y / March / 1}, {2024, 61, 0, 0, 0, 0, 0, 0, 0}},
        {sys_days{1969y / December / 31} + 23h + 500ms, {1969, 365, 23, 0, 0, 500000000, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(utc_timestamp(c.moment), c.expected);
}

}  // namespace
}  // namespace corvane
