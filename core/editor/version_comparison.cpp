/*
 * Turns the difference of two readings of a scene into what a window can show: a row for each
 * difference and a mark for each object of the newer reading. The diff's entries speak in line
 * numbers, so the helpers look each line up again in the reading it belongs to, new lines in
 * `nowRead` and old ones in `versionRead`.
 */
#include "core/editor/version_comparison.h"

#include "core/scene/coordinate.h"
#include "core/scene/difference_text.h"
#include "core/texts/messages.h"

namespace core {

namespace {

std::optional<uint32_t> indexOnLine(const SceneObjects& read, uint32_t line) {
    const SceneObject* o = objectOnLine(read, line);
    if (!o) return std::nullopt;
    // The distance from the first element is the index, so the pointer must lie in `read.objects`
    // itself and not in a copy.
    return static_cast<uint32_t>(o - read.objects.data());
}

std::optional<std::array<double, 3>> positionOf(const SceneObjects& read, uint32_t line) {
    const SceneObject* s = objectOnLine(read, line);
    if (!s || !s->hasPosition) return std::nullopt;
    return std::array<double, 3>{decimalValue(s->x), decimalValue(s->y), decimalValue(s->z)};
}

}  // namespace

VersionComparison compareWithVersion(std::string_view versionText, const SceneObjects& versionRead,
                                     std::string_view nowText, const SceneObjects& nowRead) {
    using Kind = ObjectDifferenceEntry::Kind;
    const SceneObjectDiff diff = diffSceneObjects(versionText, versionRead, nowText, nowRead);
    VersionComparison out;
    out.marks.assign(nowRead.objects.size(), ComparedMark::none);
    out.count = countChangeText(diff);
    for (const ObjectDifferenceEntry& e : diff.entries) {
        ComparedRow row{e.kind, {}, e.name, differenceText(e), std::nullopt, std::nullopt};
        // A `newLine` of 0 means the entry has no line in the file now, so its old number is shown
        // behind a prefix.
        row.line = e.newLine ? std::to_string(e.newLine)
                             : textfile::concatTexts({kComparedOldLine, std::to_string(e.oldLine)});
        if (e.kind == Kind::added || e.kind == Kind::changed) {
            row.object = indexOnLine(nowRead, e.newLine);
            // `row.object` came from `nowRead`, whose object count sized `marks`, so it is in
            // range.
            if (row.object) out.marks[*row.object] = e.kind == Kind::added ? ComparedMark::added : ComparedMark::changed;
        }
        if (e.kind == Kind::removed || (e.kind == Kind::changed && e.fields.moved)) row.was = positionOf(versionRead, e.oldLine);
        out.rows.push_back(std::move(row));
    }
    return out;
}

}  // namespace core
