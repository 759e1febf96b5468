// The objects window's list and plan, apart from the window: sorting,
// filtering, rounding for the boxes, and the plan's arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/editor/object_list.h"
#include "core/editor/plan_view.h"
#include "core/scene/entry_template.h"

using namespace core;
using textfile::Text;

namespace {

Text sceneOf(const std::vector<std::vector<std::string>>& objects) {
    Text s = "DummeyObjects " + std::to_string(objects.size());
    for (const auto& o : objects) s += "\r\n" + composeObjectEntry(o[0], o[1], o[2], o[3], o[4]);
    return s;
}

std::vector<Text> column(const ObjectList& list, ObjectColumn c) {
    std::vector<Text> out;
    for (size_t r = 0; r < list.rows().size(); ++r) out.push_back(list.cellText(r, c));
    return out;
}

TEST(ObjectList, SortsNumbersAsNumbersAndFiltersByNameOrModel) {
    ObjectList list;
    // "shi tou" (stone) in GBK; a hand-made object without a position.
    list.load(sceneOf({{"Tree", "10", "0", "-5", "tree.mdl"},
                       {"\xCA\xAF\xCD\xB7", "9", "1", "2.5", "rock.mdl"},
                       {"lamp", "-100", "2", "0", "LAMP.mdl"}}) +
              "\r\nObject bare\r\n{\r\n}");
    EXPECT_EQ(column(list, ObjectColumn::number), (std::vector<Text>{"1", "2", "3", "4"}));
    list.sortBy(ObjectColumn::x, true);  // -100 < 9 < 10, not as texts; the one without a position last
    EXPECT_EQ(column(list, ObjectColumn::name), (std::vector<Text>{"lamp", "\xCA\xAF\xCD\xB7", "Tree", "bare"}));
    list.sortBy(ObjectColumn::x, false);
    EXPECT_EQ(column(list, ObjectColumn::name), (std::vector<Text>{"Tree", "\xCA\xAF\xCD\xB7", "lamp", "bare"}));
    list.sortBy(ObjectColumn::z, true);
    EXPECT_EQ(column(list, ObjectColumn::z), (std::vector<Text>{"-5", "0", "2.5", ""}));
    list.sortBy(ObjectColumn::line, false);
    EXPECT_EQ(column(list, ObjectColumn::number), (std::vector<Text>{"4", "3", "2", "1"}));

    list.sortBy(ObjectColumn::number, true);
    list.setFilter("lamp");  // the name, and a model in capitals
    EXPECT_EQ(column(list, ObjectColumn::name), (std::vector<Text>{"lamp"}));
    list.setFilter("TREE");
    EXPECT_EQ(column(list, ObjectColumn::name), (std::vector<Text>{"Tree"}));
    list.setFilter(".MDL");
    EXPECT_EQ(list.rows().size(), 3u);
    list.setFilter("\xCA\xAF");
    EXPECT_EQ(column(list, ObjectColumn::name), (std::vector<Text>{"\xCA\xAF\xCD\xB7"}));
    EXPECT_EQ(list.rowOf(1), 0);
    EXPECT_EQ(list.rowOf(0), -1);
    list.setFilter("");
    EXPECT_EQ(list.rows().size(), 4u);

    double p[3];
    ASSERT_TRUE(list.position(1, p));
    EXPECT_EQ(p[2], 2.5);
    EXPECT_FALSE(list.position(3, p));
}

TEST(ObjectList, NumbersSortLikeAStableSortOfTheirValues) {
    // Ties (whole and decimal, 0 and -0, far apart in the file), signs,
    // fractions, large and tiny values; both ways.
    const char* values[] = {"0", "-0", "0.0", "12", "-12", "12.000", "11.999", "-0.001", "0.001", "4095",
                            "-4096", "99999999999", "-99999999999", "3.25", "3.250", "1e3", "100000.5", "7"};
    std::vector<std::vector<std::string>> objects;
    uint32_t seed = 7;
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245u + 12345u;
        const char* x = values[(seed >> 16) % std::size(values)];
        objects.push_back({"o" + std::to_string(i), x, "0", std::to_string(int(seed >> 20) % 97 - 48), "m"});
    }
    ObjectList list;
    list.load(sceneOf(objects));
    for (const bool up : {true, false}) {
        std::vector<uint32_t> want(objects.size());
        for (uint32_t i = 0; i < want.size(); ++i) want[i] = i;
        // "1e3" is not a number the reader takes: no position, last either way.
        const auto key = [&](uint32_t i) {
            const bool has = objects[i][1] != "1e3";
            const double v = has ? std::strtod(objects[i][1].c_str(), nullptr) : 0;
            return std::pair<bool, double>(!has, up ? v : -v);
        };
        std::stable_sort(want.begin(), want.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
        list.sortBy(ObjectColumn::x, up);
        EXPECT_EQ(list.rows(), want) << (up ? "ascending" : "descending");
        for (uint32_t row = 0; row < want.size(); ++row) ASSERT_EQ(list.rowOf(want[row]), row);
    }
}

TEST(ObjectList, NamesSortInNaturalOrder) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"house_2", "house_10", -1},    {"house_10", "house_10", 0}, {"house_9x", "house_10", -1},
        {"a07", "a7", 1},               {"a7", "a007", -1},          {"a!", "a1", -1},  // a digit is still its byte against others
        {"lamp", "lamp2", -1},          {"99999999999999999999", "100000000000000000000", -1},
        {"\xCA\xAF" "2", "\xCA\xAF" "10", -1},  // after a GBK character
        {"b1", "a2", 1},
    };
    for (const Case& c : cases) {
        const int got = naturalCompare(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
        const int back = naturalCompare(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
    // In the list, also where the digits begin within the first eight bytes.
    ObjectList list;
    list.load(sceneOf({{"house_10", "0", "0", "0", "m"},
                       {"h2", "0", "0", "0", "m"},
                       {"house_2", "0", "0", "0", "m"},
                       {"h10", "0", "0", "0", "m"},
                       {"house", "0", "0", "0", "m"}}));
    list.sortBy(ObjectColumn::name, true);
    EXPECT_EQ(column(list, ObjectColumn::name), (std::vector<Text>{"h2", "h10", "house", "house_2", "house_10"}));
    list.sortBy(ObjectColumn::name, false);
    EXPECT_EQ(column(list, ObjectColumn::name), (std::vector<Text>{"house_10", "house_2", "house", "h10", "h2"}));
}

TEST(ObjectList, YawColumnShowsAndSortsTheTurn) {
    ObjectList list;
    const auto block = [](const char* name, const char* quaternion) {
        return Text("\r\nObject ") + name + "\r\n{\r\n  Position: 1 2 3\r\n  Quaternion: " + quaternion + "\r\n}";
    };
    list.load("DummeyObjects 4" + block("east", "-0.707 0.000 -0.707 0.000") + block("none", "-1.000 0.000 0.000 0.000") +
              block("tilted", "0.707 0.707 0.000 0.000") + block("almost", "-1.000 0.000 0.0003 0.000"));
    EXPECT_EQ(column(list, ObjectColumn::yaw), (std::vector<Text>{"90.0", "0.0", "", "0.0"}));
    list.sortBy(ObjectColumn::yaw, false);  // the tilted one last, whichever way
    EXPECT_EQ(column(list, ObjectColumn::name), (std::vector<Text>{"east", "none", "almost", "tilted"}));
}

TEST(ObjectList, DecimalsGoIntoTheBoxesRounded) {
    const std::pair<const char*, const char*> cases[] = {
        {"12", "12"}, {"12.5", "13"}, {"-12.5", "-13"}, {"0.49", "0"}, {"-0.2", "0"}, {"99999999999", "2147483647"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(roundedCoordinate(in), want) << in;
}

TEST(PlanView, MapsZoomsAboutThePointerAndFits) {
    PlanView plan;
    plan.setViewport(200, 100);
    plan.fit({{0, 0}, {100, 50}});
    // X to the right, the plane's up axis upward; everything in view, at
    // least 16 pixels inside the edge (room for a dot and its tick).
    const PlanPoint a = plan.toScreen({0, 0}), b = plan.toScreen({100, 50});
    EXPECT_LT(a.x, b.x);
    EXPECT_GT(a.y, b.y);
    for (const PlanPoint& p : {a, b}) {
        EXPECT_GE(p.x, 16 - 1e-9);
        EXPECT_LE(p.x, 200 - 16 + 1e-9);
        EXPECT_GE(p.y, 16 - 1e-9);
        EXPECT_LE(p.y, 100 - 16 + 1e-9);
    }
    // The world point under the pointer stays under it.
    const PlanPoint pointer{150, 30};
    const PlanPoint before = plan.toWorld(pointer);
    plan.zoomAt(pointer, 2.5);
    const PlanPoint after = plan.toWorld(pointer);
    EXPECT_NEAR(before.x, after.x, 1e-9);
    EXPECT_NEAR(before.y, after.y, 1e-9);
    // Dragging moves the picture with the mouse.
    const PlanPoint held = plan.toScreen({10, 10});
    plan.panBy(7, -3);
    const PlanPoint moved = plan.toScreen({10, 10});
    EXPECT_NEAR(moved.x - held.x, 7, 1e-9);
    EXPECT_NEAR(moved.y - held.y, -3, 1e-9);

    const double position[3] = {1, 2, 3};
    plan.setPlane(PlanPlane::xz);
    EXPECT_EQ(plan.onPlane(position).x, 1);
    EXPECT_EQ(plan.onPlane(position).y, 3);
    plan.setPlane(PlanPlane::zy);
    EXPECT_EQ(plan.onPlane(position).x, 3);
    EXPECT_EQ(plan.onPlane(position).y, 2);

    const double step = plan.tickStep(50);
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9);
    EXPECT_GE(step * plan.scale(), 50 - 1e-9);
}

// Any finite coordinates: the marks come to an end, every point lands on a
// pixel that can be rounded, and far apart points fit in the view.
TEST(PlanView, DrawsAnyFiniteCoordinates) {
    const std::vector<std::vector<PlanPoint>> maps = {
        {{2e18, 5}},                      // one huge coordinate: zoomed in, steps below the doubles' spacing
        {{0, 0}, {2e18, 1}},              // far apart
        {{-1.7e308, -1.7e308}, {1.7e308, 1.7e308}},  // as far apart as doubles go
        {{1e308, 0}, {1.7e308, 0}},       // their sum passes the largest double
    };
    for (const auto& points : maps) {
        SCOPED_TRACE(points.back().x);
        PlanView plan;
        plan.setViewport(640, 480);
        plan.fit(points);
        for (int zoom = 0; zoom < 80; ++zoom) {
            const PlanPoint low = plan.toWorld({0, 480}), high = plan.toWorld({640, 0});
            const double step = plan.tickStep(80);
            const std::vector<double> marks = plan.ticks(low.x, high.x, step);
            EXPECT_LE(marks.size(), PlanView::kMaxTicks);
            for (const PlanPoint& p : points) {
                const PlanPoint s = plan.toScreenHeld(p);
                ASSERT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
                EXPECT_LE(std::abs(s.x), 1e7);
                EXPECT_LE(std::abs(s.y), 1e7);
            }
            if (zoom == 0)
                for (const PlanPoint& p : points) {  // the fit shows them all
                    const PlanPoint s = plan.toScreen(p);
                    EXPECT_GE(s.x, -1);
                    EXPECT_LE(s.x, 641);
                }
            plan.zoomAt({320, 240}, 10);
        }
    }
}

}  // namespace
