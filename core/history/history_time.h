// The history's clock and its times: how a journal stamp is written and
// read back.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "textfile/files.h"
#include "textfile/text.h"

namespace core {

// A journal time: "2026-12-13T14:03:05+08:00".
textfile::Text journalTime(const textfile::LocalTime& time);

// The clock the history reads; tests set their own. Nothing: the system's.
using HistoryClock = textfile::LocalTime (*)();
void setHistoryClock(HistoryClock clock);
textfile::LocalTime historyNow();


// Minutes since 1970 in UTC of a journal time; nothing when it is not one.
std::optional<int64_t> utcMinutes(std::string_view time);

// The date and clock at the start of a journal time.
struct JournalTime {
    int year, month, day, hour, minute;
};
std::optional<JournalTime> parsedTime(std::string_view time);
std::chrono::sys_days dayOf(int year, int month, int day);

}  // namespace core
