// Reading a scene's objects back, and taking some out.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "core/scene/entry_template.h"
#include "core/scene/scene_objects.h"
#include "core/scene/scene_text.h"

using namespace core;
using namespace std::string_literals;

namespace {

struct Want {
    const char* name;
    const char* x;  // nullptr: absent
    const char* y;
    const char* z;
    const char* model;  // nullptr: absent
    uint32_t line;
};

std::string shown(bool has, std::string_view v) { return has ? std::string(v) : "(absent)"; }

void expectObjects(const SceneObjects& got, std::string_view text, const std::vector<Want>& want) {
    ASSERT_EQ(got.objects.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const SceneObject& o = got.objects[i];
        const Want& w = want[i];
        SCOPED_TRACE("object " + std::to_string(i + 1));
        EXPECT_EQ(o.name, w.name);
        EXPECT_EQ(shown(o.hasPosition, o.x), w.x ? w.x : "(absent)");
        EXPECT_EQ(shown(o.hasPosition, o.y), w.y ? w.y : "(absent)");
        EXPECT_EQ(shown(o.hasPosition, o.z), w.z ? w.z : "(absent)");
        EXPECT_EQ(shown(o.hasModel, o.model), w.model ? w.model : "(absent)");
        EXPECT_EQ(o.line, w.line);
        // The range starts with the "Object" line and ends with its closing brace.
        ASSERT_LE(o.end, text.size());
        EXPECT_NE(text.substr(o.begin, o.end - o.begin).find("Object"), std::string_view::npos);
        EXPECT_EQ(text.substr(o.end - 1, 1), "}");
    }
}

struct Problem {
    SceneProblemKind kind;
    uint32_t line;
    bool operator==(const Problem&) const = default;
};

std::vector<Problem> problemsOf(const SceneObjects& got) {
    std::vector<Problem> out;
    for (const SceneProblem& p : got.problems) out.push_back({p.kind, p.line});
    return out;
}

// Two reads of the same text alike, down to where each view lies in it.
void expectSameRead(const SceneObjects& got, const SceneObjects& want) {
    const auto same = [](std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); };
    ASSERT_EQ(got.objects.size(), want.objects.size());
    for (size_t i = 0; i < want.objects.size(); ++i) {
        const SceneObject &g = got.objects[i], &w = want.objects[i];
        SCOPED_TRACE("object " + std::to_string(i + 1));
        EXPECT_TRUE(same(g.name, w.name) && same(g.x, w.x) && same(g.y, w.y) && same(g.z, w.z) && same(g.model, w.model));
        EXPECT_EQ(std::tie(g.line, g.begin, g.end, g.hasPosition, g.hasModel),
                  std::tie(w.line, w.begin, w.end, w.hasPosition, w.hasModel));
    }
    EXPECT_EQ(problemsOf(got), problemsOf(want));
    EXPECT_EQ(got.count, want.count);
    EXPECT_EQ(got.countLine, want.countLine);
}

using K = SceneProblemKind;

TEST(SceneObjects, ReadsTheObjectsAndTheirProblems) {
    const std::string stone = "\xCA\xAF\xCD\xB7";  // "shi tou" in GBK
    const struct {
        const char* name;
        std::string text;
        std::vector<Want> objects;
        std::vector<Problem> problems;
    } cases[] = {
        {"the tool's own entries",
         "SceneName t\r\nDummeyObjects 2\r\n" + composeObjectEntry("tree", "10", "-5", "0", "tree.mdl") + "\r\n" +
             composeObjectEntry(stone + "  ", "1", "2", "3", stone + ".mdl"),
         {{"tree", "10", "-5", "0", "tree.mdl", 3}, {"\xCA\xAF\xCD\xB7  ", "1", "2", "3", "\xCA\xAF\xCD\xB7.mdl", 13}},
         {}},
        {"other blocks and unknown lines around objects",
         "DummeyObjects 1\r\nLight l\r\n{\r\n  Position: 1 2 3\r\n}\r\nsomething else\r\n}\r\nObject a\r\n{\r\n"
         "  Position: 1 2 3\r\n  model=m\r\n}\r\n}\r\n",
         {{"a", "1", "2", "3", "m", 8}},
         {}},
        {"nested braces and an Object line inside a block",
         "DummeyObjects 1\nObject outer\n{\n  Custom:\n  {\n    model=inner.mdl\n  }\n  Object inner\n  {\n    "
         "Position: 4 5 6\n  }\n  Position: 7 8 9\n}\n",
         {{"outer", "4", "5", "6", "inner.mdl", 2}},
         {}},
        {"LF-only lines, tabs and decimal and negative positions",
         "DummeyObjects 1\n\tObject\tx y \n\t{\n\t\tPosition:\t-1.5   2\t-0.25 \n\t\tmodel=a b \n\t}",
         {{"x y ", "-1.5", "2", "-0.25", "a b ", 2}},
         {}},
        {"no Position, a bad Position, no model",
         "DummeyObjects 3\r\nObject a\r\n{\r\n  model=m\r\n}\r\nObject b\r\n{\r\n  Position: 1 2\r\n  model=m\r\n}\r\n"
         "Object c\r\n{\r\n  Position: 1 2 3e1\r\n}\r\nObject d\r\n{\r\n  Position: 1 2 3\r\n}",
         {{"a", nullptr, nullptr, nullptr, "m", 2}, {"b", nullptr, nullptr, nullptr, "m", 6},
          {"c", nullptr, nullptr, nullptr, nullptr, 11}, {"d", "1", "2", "3", nullptr, 15}},
         {{K::countMismatch, 1}, {K::noPosition, 2}, {K::badPosition, 6}, {K::badPosition, 11}, {K::noModel, 11},
          {K::noModel, 15}}},
        {"an Object line without a brace, and one left open",
         "DummeyObjects 2\r\nObject lonely\r\nnot a brace\r\nObject open\r\n{\r\n  Position: 1 2 3\r\n",
         {},
         {{K::countMismatch, 1}, {K::objectWithoutBrace, 2}, {K::unclosedBlock, 4}}},
        {"no count line, and bytes that end a text",
         // The last 0x1A is the second byte of a character: no terminator.
         "Object a\r\n{\r\n  Position: 1 2 3\r\n  model=m\r\n\0\r\n}\r\nx\x1A\r\n\xB0\x1A\r\n"s,
         {{"a", "1", "2", "3", "m", 1}},
         {{K::noCountLine, 1}, {K::terminatorByte, 5}, {K::terminatorByte, 7}}},
        {"brace lines with blanks around the brace, and lines that only begin like one",
         "DummeyObjects 2\r\nObject a\r\n \t{ \t\r\n}\r\nObject b\r\n{x\r\n}\r\nObject c\r\n{\r\r\n}\r\nObject d\r\n{\r",
         {{"a", nullptr, nullptr, nullptr, nullptr, 2}},
         {{K::countMismatch, 1}, {K::noPosition, 2}, {K::noModel, 2}, {K::objectWithoutBrace, 5},
          {K::objectWithoutBrace, 8}, {K::objectWithoutBrace, 11}}},
        {"a brace that ends the file", "DummeyObjects 1\r\nObject e\r\n\t{", {}, {{K::countMismatch, 1}, {K::unclosedBlock, 2}}},
        {"Object without a separator, or with text before it",
         "DummeyObjects 0\r\nObjects a\r\n{\r\n}\r\nObject\r\n{\r\n}\r\nx Object a\r\n{\r\n}",
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneObjects got = readSceneObjects(c.text);
        expectObjects(got, c.text, c.objects);
        EXPECT_EQ(problemsOf(got), c.problems);
        // Read for some lines only (every other object, out of order, and a
        // line that starts none): those objects, and all else as before.
        std::vector<uint32_t> lines = {4};
        std::vector<Want> some;
        for (size_t i = 0; i < c.objects.size(); i += 2) {
            lines.insert(lines.begin(), c.objects[i].line);
            some.push_back(c.objects[i]);
        }
        const SceneObjects part = readSceneObjectsOnLines(c.text, lines);
        expectObjects(part, c.text, some);
        EXPECT_EQ(problemsOf(part), c.problems);
        EXPECT_EQ(part.count, got.count);
        EXPECT_EQ(part.countLine, got.countLine);
        // Read in two parts, split wherever: the same objects, the same views
        // into the text, the same problems.
        for (size_t near = 0; near <= c.text.size(); ++near) {
            SCOPED_TRACE("split near byte " + std::to_string(near));
            const SceneObjects halves = readSceneObjectsInTwoParts(c.text, near);
            expectSameRead(halves, got);
        }
    }
    // A text this large is read in two parts by itself.
    std::string large = "DummeyObjects 0\r\n";
    while (large.size() < kReadInTwoPartsFrom + 4096) large += "\r\n" + composeObjectEntry("a", "1", "2", "3", "m");
    large += "\r\nObject open\r\n{\r\n";
    expectSameRead(readSceneObjects(large), readSceneObjects(large, std::string_view::npos));
}

TEST(SceneObjects, KeepsNamesAndModelsByteForByte) {
    const std::string text = "DummeyObjects 1\r\nObject  two  spaces \r\n{\r\n  model=m\0x \r\n  Position: 0 0 0\r\n}"s;
    const SceneObjects got = readSceneObjects(text);
    ASSERT_EQ(got.objects.size(), 1u);
    EXPECT_EQ(got.objects[0].name, " two  spaces ");
    EXPECT_TRUE(got.objects[0].hasModel);
    EXPECT_EQ(got.objects[0].model, std::string_view("m\0x ", 4));
    EXPECT_EQ(got.count, 1);
    EXPECT_EQ(got.countLine, 1u);
}

TEST(RemoveObjects, TakesOutBlocksAndLowersTheCount) {
    const std::string scene = "SceneName t\r\nDummeyObjects 2\r\nObject a\r\n{\r\n}";
    const std::string entry = composeObjectEntry("b", "1", "2", "3", "m");
    const std::string added = withEntryAdded(scene, 2, entry);

    // The entry an add appended: exactly the bytes before the add.
    RemovedObjects removed = withObjectsRemoved(added, {6});
    ASSERT_EQ(removed.refusal, RemoveRefusal::none);
    EXPECT_EQ(removed.text, scene);
    EXPECT_EQ(removed.count, 2);

    // Two at once, in any order, one in the middle.
    removed = withObjectsRemoved(added, {6, 3});
    ASSERT_EQ(removed.refusal, RemoveRefusal::none);
    EXPECT_EQ(removed.text, "SceneName t\r\nDummeyObjects 1");
    EXPECT_EQ(readSceneObjects(removed.text).objects.size(), 0u);

    // A block on line 1 takes the line break after it.
    removed = withObjectsRemoved("Object a\n{\n}\nDummeyObjects 1\nrest", {1});
    ASSERT_EQ(removed.refusal, RemoveRefusal::none);
    EXPECT_EQ(removed.text, "DummeyObjects 0\nrest");

    // The count's digits may change in number.
    removed = withObjectsRemoved("DummeyObjects 10\nObject a\n{\n}", {2});
    EXPECT_EQ(removed.text, "DummeyObjects 9");

    // A line given twice is taken out once, and the count lowered once.
    removed = withObjectsRemoved(added, {6, 6});
    ASSERT_EQ(removed.refusal, RemoveRefusal::none);
    EXPECT_EQ(removed.text, scene);
    EXPECT_EQ(removed.count, 2);
}

// Wherever an add finds the count line, taking its entry out lowers that same
// number and gives back the text before the add.
TEST(RemoveObjects, LowersTheNumberTheAddRaised) {
    const std::string entry = composeObjectEntry("b", "1", "2", "3", "m");
    const char* const scenes[] = {
        "SceneName t\r\nDummeyObjects 1\r\nObject a\r\n{\r\n}",
        "x DummeyObjects 1\r\nObject a\r\n{\r\n}",          // not at a line's start
        "DummeyObjects 1 x\r\nObject a\r\n{\r\n}",          // more on the line
        "  DummeyObjects 1\nObject a\n{\n}",                 // indented, LF only
        "dummeyobjects 7\r\nDummeyObjects 1\r\nObject a\r\n{\r\n}",  // another case, another number, first
    };
    for (const char* scene : scenes) {
        SCOPED_TRACE(scene);
        const CountLine before = findCountLine(scene);
        ASSERT_TRUE(before.raisable);
        const std::string added = withEntryAdded(scene, *before.count, entry);
        const SceneObjects read = readSceneObjects(added);
        ASSERT_EQ(read.count, *before.count + 1);
        ASSERT_FALSE(read.objects.empty());
        const RemovedObjects removed = withObjectsRemoved(added, {read.objects.back().line});
        ASSERT_EQ(removed.refusal, RemoveRefusal::none);
        EXPECT_EQ(removed.text, scene);
        // The reader and check name the line the add changed.
        const size_t lineStart = std::string_view(added).rfind('\n', findCountLine(added).numberAt);
        EXPECT_EQ(read.countLine, 1 + std::count(added.begin(), added.begin() + static_cast<ptrdiff_t>(
                                                                  lineStart == std::string::npos ? 0 : lineStart + 1),
                                                 '\n'));
    }
}

TEST(RemoveObjects, RefusesWhatItCannotTakeOutExactly) {
    const std::string scene = "DummeyObjects 1\r\nObject a\r\n{\r\n  Position: 1 2 3\r\n}\r\nObject b\r\nno brace";
    const struct {
        const char* name;
        std::string text;
        std::vector<uint32_t> lines;
        RemoveRefusal refusal;
    } cases[] = {
        {"not the start of a block", scene, {3}, RemoveRefusal::notAnObject},
        {"an Object line without a block", scene, {6}, RemoveRefusal::notAnObject},
        {"past the end", scene, {99}, RemoveRefusal::notAnObject},
        {"no count line", "Object a\r\n{\r\n}", {1}, RemoveRefusal::unusualCountLine},
        {"leading zero: no line an add raises", "DummeyObjects 01\r\nObject a\r\n{\r\n}", {2},
         RemoveRefusal::unusualCountLine},
        {"count line inside the block", "Object a\r\n{\r\nDummeyObjects 1\r\n}", {1}, RemoveRefusal::unusualCountLine},
        {"count below the objects", "DummeyObjects 1\r\nObject a\r\n{\r\n}\r\nObject b\r\n{\r\n}", {2, 5},
         RemoveRefusal::countBelowRemoved},
        {"negative count", "DummeyObjects -1\r\nObject a\r\n{\r\n}", {2}, RemoveRefusal::countBelowRemoved},
        // The count is read after the first marker, but an add raises a number
        // elsewhere: lowering that one would not lower the count.
        {"count raised elsewhere", "DummeyObjects  1\r\nObject a\r\n{\r\n}\r\nDummeyObjects 12", {2},
         RemoveRefusal::unusualCountLine},
    };
    for (const auto& c : cases) {
        const RemovedObjects removed = withObjectsRemoved(c.text, c.lines);
        EXPECT_EQ(removed.refusal, c.refusal) << c.name;
        EXPECT_EQ(removed.text, "") << c.name;
    }
}

}  // namespace
