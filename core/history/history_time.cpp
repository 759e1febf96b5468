/*
 * Writes local times as fixed-width stamps and reads them back by character position, so the
 * writer's format and the readers' offsets must change together. The clock is one pointer shared
 * by the whole process, and historyNow asks it anew at each call.
 */
#include "core/history/history_time.h"

#include <cstdio>

#include "core/history/journal_format.h"

namespace core {

using namespace textfile;

namespace {

HistoryClock clockInUse = nullptr;

}  // namespace

void setHistoryClock(HistoryClock clock) { clockInUse = clock; }

LocalTime historyNow() { return clockInUse ? clockInUse() : localTimeNow(); }

std::optional<JournalTime> parsedTime(std::string_view t) {
    // "YYYY-MM-DDTHH:MM..."
    if (t.size() < 16 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':') return std::nullopt;
    // wholeNumber takes digits only, so a sign or a space within a field makes the whole time
    // unreadable.
    const auto field = [&t](size_t at, size_t n) { return wholeNumber(t.substr(at, n)); };
    const auto y = field(0, 4), mo = field(5, 2), d = field(8, 2), h = field(11, 2), mi = field(14, 2);
    if (!y || !mo || !d || !h || !mi) return std::nullopt;
    return JournalTime{static_cast<int>(*y), static_cast<int>(*mo), static_cast<int>(*d), static_cast<int>(*h),
                       static_cast<int>(*mi)};
}

std::chrono::sys_days dayOf(int year, int month, int day) {
    return std::chrono::sys_days(std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                                 std::chrono::day(static_cast<unsigned>(day)));
}

std::optional<int64_t> utcMinutes(std::string_view t) {
    const std::optional<JournalTime> j = parsedTime(t);
    if (!j || t.size() < 25 || (t[19] != '+' && t[19] != '-') || t[22] != ':') return std::nullopt;
    const auto oh = wholeNumber(t.substr(20, 2)), om = wholeNumber(t.substr(23, 2));
    if (!oh || !om) return std::nullopt;
    // The sign covers hours and minutes alike: "-03:30" is -(3 * 60 + 30) = -210.
    const int64_t offset = static_cast<int64_t>(*oh * 60 + *om) * (t[19] == '-' ? -1 : 1);
    const int64_t days = dayOf(j->year, j->month, j->day).time_since_epoch().count();
    // Local time less its offset is UTC: 14:03 at +08:00 is 843 - 480 = 363 minutes into the day,
    // 06:03. The seconds are dropped.
    return days * 1440 + j->hour * 60 + j->minute - offset;
}


Text journalTime(const LocalTime& t) {
    char text[40];
    // Made positive first, since dividing a negative offset would put a minus sign in both parts:
    // -210 is written as '-', then 210 / 60 = 03 and 210 % 60 = 30.
    const int offset = t.offsetMinutes < 0 ? -t.offsetMinutes : t.offsetMinutes;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

}  // namespace core
