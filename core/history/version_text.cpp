/*
 * Builds the two short texts by which a list shows a version: what was done to which objects, and
 * when. versionWhat works from the recorded kind and objects, versionWhen from the recorded stamp
 * and the present local time, which the caller passes in.
 */
#include "core/history/version_text.h"

#include <cstdio>
#include <string>

#include "core/history/history_time.h"
#include "core/texts/messages.h"

namespace core {

using namespace textfile;

namespace {

Text twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

Text versionWhat(const SceneVersion& v) {
    std::string_view verb;
    switch (v.kind) {
    // A found version is recorded with its full phrase in `objects`, so no verb goes before it.
    case VersionKind::found: return v.objects;
    case VersionKind::add:
    case VersionKind::batch: verb = kAddVerb; break;
    case VersionKind::edit: verb = kEditVerb; break;
    case VersionKind::move: verb = kMoveVerb; break;
    case VersionKind::turn: verb = kTurnVerb; break;
    case VersionKind::duplicate: verb = kDuplicateVerb; break;
    case VersionKind::remove: verb = kRemoveVerb; break;
    case VersionKind::restore: verb = kRestoreVerb; break;
    case VersionKind::revert: verb = kRevertVerb; break;
    case VersionKind::undo: verb = kUndoVerb; break;
    case VersionKind::fix: verb = kFixVerbColon; break;
    case VersionKind::paste: verb = kPasteVerb; break;
    case VersionKind::cut: verb = kCutVerb; break;
    case VersionKind::replace: verb = kReplaceModelVerb; break;
    }
    // "替换模型：" and "修复：" end in their own colon.
    const std::string_view space = v.kind == VersionKind::replace || v.kind == VersionKind::fix ? "" : " ";
    return v.objects.empty() ? Text(verb) : concatTexts({verb, space, v.objects});
}

Text versionWhen(std::string_view time, const LocalTime& now) {
    const std::optional<JournalTime> t = parsedTime(time);
    // A stamp that cannot be parsed is shown as it stands.
    if (!t) return Text(time);
    const Text clock = concatTexts({twoDigits(t->hour), ":", twoDigits(t->minute)});
    // Calendar days count, not hours: 23:50 seen at 00:10 is yesterday. This is tested before the
    // year, so 31 December seen on 1 January is yesterday too. A date after today gives a negative
    // number and falls through to the forms that show a date.
    const auto days = (dayOf(now.year, now.month, now.day) - dayOf(t->year, t->month, t->day)).count();
    if (days == 0) return concatTexts({kTodayWord, " ", clock});
    if (days == 1) return concatTexts({kYesterdayWord, " ", clock});
    if (t->year == now.year)
        return concatTexts({std::to_string(t->month), kMonthWord, std::to_string(t->day), kDayWord, " ", clock});
    return concatTexts({std::to_string(t->year), "-", twoDigits(t->month), "-", twoDigits(t->day), " ", clock});
}

}  // namespace core
