/*
 * Splits a system-clock moment into the Timestamp fields in UTC: the day comes from flooring the
 * moment to whole days, the calendar year and day of year from that day, and hours down to
 * nanoseconds from what remains of the day.
 */
#include "model/timestamp.hpp"

namespace corvane {

Timestamp utc_timestamp(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const auto since_epoch = duration_cast<nanoseconds>(moment.time_since_epoch());
    // floor, not truncation, so moments before 1970 fall on the right day
    const sys_days day = floor<days>(sys_time<nanoseconds>(since_epoch));
    const year_month_day date(day);
    const auto time_of_day = since_epoch - duration_cast<nanoseconds>(day.time_since_epoch());
    const hh_mm_ss<nanoseconds> clock(time_of_day);

    Timestamp timestamp;
    timestamp.year = static_cast<std::int32_t>(int(date.year()));
    // Days since 1 January plus 1, e.g. 2024-12-31 is 365 days after 2024-01-01, giving 366.
    timestamp.day_of_year = static_cast<std::uint16_t>((day - sys_days(date.year() / January / 1)).count() + 1);
    timestamp.hour = static_cast<std::uint8_t>(clock.hours().count());
    timestamp.minute = static_cast<std::uint8_t>(clock.minutes().count());
    timestamp.second = static_cast<std::uint8_t>(clock.seconds().count());
    timestamp.nanosecond = static_cast<std::uint32_t>(clock.subseconds().count());
    return timestamp;
}

}  // namespace corvane
