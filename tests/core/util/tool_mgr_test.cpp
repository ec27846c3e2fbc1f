/*
 * Exercises the static ToolMgr helpers: amount shortening, time text, interpolation, colour
 * parsing, rotation, random ranges, delayed calls, screen mapping and the rating request. The pure
 * helpers run from case tables, while those that touch the engine use a fixture. Several tests
 * lean on shared state, namely the RefUnits table, the captured log and the screen size, so that
 * state is set up or cleared just before the call under test. Delayed calls advance only as the
 * tests step frames.
 */
#include "core/util/tool_mgr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "core/framework/co_delegator.h"
#include "core/refdata/ref_units.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/scene/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using testing_support::EngineTest;

// A unit table of three rows (K, M, B): at most two divisions get a suffix.
class ToolMgrTest : public EngineTest {
protected:
    // The engine must be up before the table is filled. Keys start at 0 while GetUnit counts
    // divisions from 1, so one division reads key 0 (K) and three read key 2.
    void SetUp() override {
        EngineTest::SetUp();
        const char* parts[] = {"K", "M", "B"};
        for (int i = 0; i < 3; ++i) {
            auto unit = std::make_unique<RefUnits>();
            unit->UnitsID = i;
            unit->Part = parts[i];
            RefUnits::cacheMap.Set(i, std::move(unit));
        }
    }
};

struct AcNumCase {
    double num;
    bool getFloat;
    int unitCount;
    const char* text;
};

// Amounts from 1000 up are divided by 1000 until they are small enough, and the number of
// divisions picks the suffix: 1250000 is divided twice, giving 1.25 and M. Rounding comes after
// the division and does not move on to the next unit, so 999999 becomes 999.999 and then 1000K,
// not 1M.
TEST_F(ToolMgrTest, AcNumShortensAmounts) {
    const AcNumCase cases[] = {
        {0, false, 3, "0"},
        {7, false, 3, "7"},
        {999.4, false, 3, "999"},
        {999.5, false, 3, "1000"},  // below the limit: rounded, no suffix
        {1000, false, 3, "1K"},
        {1234, false, 3, "1.23K"},
        {1005, false, 3, "1.01K"},  // half away from zero on the decimal digits
        {15000, false, 3, "15K"},
        {100000, false, 3, "100K"},
        {123456, false, 3, "123.5K"},
        {123040, false, 3, "123K"},  // first decimal 0: no decimals at all
        {999999, false, 3, "1000K"},
        {1250000, false, 3, "1.25M"},
        {20500000, false, 3, "20.5M"},
        // Three divisions need a fourth row: the divided value shows bare.
        {1e9, false, 3, "1"},
        {2.5e9, false, 3, "2.5"},
        {12.34, true, 3, "12.3"},
        {999.96, true, 3, "1000.0"},
        {12345, false, 4, "12.35K"},
        {-5, false, 3, "-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.num);
        EXPECT_EQ(ToolMgr::ACNum(c.num, c.getFloat, c.unitCount), c.text);
    }
}

// Dividing infinity leaves infinity, so repeated division can never bring it under a limit. The
// call has to end all the same and give the plain word without a suffix.
TEST_F(ToolMgrTest, AcNumOfNonFiniteAmountsReturns) {
    EXPECT_EQ(ToolMgr::ACNum(HUGE_VAL, false, 3), "Infinity");
    EXPECT_EQ(ToolMgr::ACNum(std::nan(""), false, 3), "NaN");
}

// A count of 3 is refused although the table has three rows, which keeps the last row (B) out of
// reach. The empty results must come from the range check, before any table lookup, so no lookup
// error may be logged.
TEST_F(ToolMgrTest, GetUnitOutsideTheTableIsEmpty) {
    EXPECT_EQ(ToolMgr::GetUnit(0), "");
    EXPECT_EQ(ToolMgr::GetUnit(-1), "");
    EXPECT_EQ(ToolMgr::GetUnit(1), "K");
    EXPECT_EQ(ToolMgr::GetUnit(2), "M");
    EXPECT_EQ(ToolMgr::GetUnit(3), "");
    EXPECT_FALSE(platform::Log::Contains(platform::LogLevel::Error, "error RefUnits"));
}

// The range check goes by the number of rows, not by the keys present. With keys 0, 5 and 6 a
// count of 2 passes the check, yet the key it needs, 1, does not exist. The lookup then logs an
// error and the amount shows without a suffix.
TEST_F(ToolMgrTest, GetUnitWithAGapInTheKeysLogsTheLookup) {
    RefUnits::cacheMap.Clear();
    for (int key : {0, 5, 6}) {
        auto unit = std::make_unique<RefUnits>();
        unit->UnitsID = key;
        unit->Part = "X";
        RefUnits::cacheMap.Set(key, std::move(unit));
    }
    EXPECT_EQ(ToolMgr::GetUnit(1), "X");
    // Clearing here ties the error expected below to the ACNum call alone. 1e6 takes two
    // divisions, so it asks for key 1.
    platform::Log::ClearCaptured();
    EXPECT_EQ(ToolMgr::ACNum(1e6, false, 3), "1");
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "error RefUnits key:1"));
}

struct TimeCase {
    float seconds;
    bool containZero;
    const char* text;
};

// Seconds are cut off, not rounded: 59.99 gives 00:59 and 65.9 gives 01:05. The dashes stand for
// exactly zero when containZero is false, so 0.5 still reads 00:00. There is no hour field and
// minutes simply grow: 6005 is 100 * 60 + 5, shown as 100:05.
TEST(ToolMgrTimeDescTest, MinutesAndSeconds) {
    const TimeCase cases[] = {
        {0, false, "--:--"}, {0, true, "00:00"},   {0.5f, false, "00:00"}, {9.5f, true, "00:09"},
        {59.99f, true, "00:59"}, {65.9f, false, "01:05"}, {599, true, "09:59"}, {600, true, "10:00"},
        {3600, true, "60:00"}, {6005, true, "100:05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ToolMgr::GetTimeDesc(c.seconds, c.containZero), c.text);
    }
}

struct LerpCase {
    int a, b;
    float t;
    int result;
};

// The factor is clamped to 0..1 and the step, not the sum, is truncated. From 10 to 20 at 0.55 the
// step 5.5 becomes 5, giving 15; from 0 to 3 at 0.999 the step 2.997 becomes 2, so the end is
// reached only at a factor of 1.
TEST(ToolMgrLerpTest, IntegerInterpolation) {
    const LerpCase cases[] = {
        {10, 20, 0.55f, 15}, {10, 20, 0.f, 10},   {10, 20, -1.f, 10}, {10, 20, 1.f, 20},
        {10, 20, 2.f, 20},   {20, 10, 0.55f, 15},  // -5.5 truncates toward zero
        {0, 3, 0.999f, 2},   {-10, 10, 0.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b << " t=" << c.t);
        EXPECT_EQ(ToolMgr::Lerp(c.a, c.b, c.t), c.result);
    }
    EXPECT_EQ(ToolMgr::Lerp(int64_t{0}, int64_t{10000000000}, 0.5f), int64_t{5000000000});
    // The step is computed in float: 10^12 is 999999995904 as a float.
    EXPECT_EQ(ToolMgr::Lerp(int64_t{0}, int64_t{1000000000000}, 0.5f), int64_t{499999997952});
    // Without the clamp this would be 5 + 4 * 1.5 = 11.
    EXPECT_EQ(ToolMgr::Lerp(int64_t{5}, int64_t{9}, 1.5f), int64_t{9});
}

// Three and four digit forms double each digit, so 1 becomes 0x11, and a missing alpha means fully
// opaque. Channels are divided by 255, hence the tolerant float comparison.
TEST_F(ToolMgrTest, HexToColorReadsHtmlColours) {
    struct Case {
        const char* hex;
        glm::vec4 color;
    };
    const Case cases[] = {
        {"#FF0000", {1, 0, 0, 1}},
        {"#00ff0080", {0, 1, 0, 128 / 255.f}},
        {"#fff", {1, 1, 1, 1}},
        {"#1234", {0x11 / 255.f, 0x22 / 255.f, 0x33 / 255.f, 0x44 / 255.f}},
        {"#FFCA00", {1, 0xCA / 255.f, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const glm::vec4 got = ToolMgr::HexToColor(c.hex);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], c.color[i]);
    }
    // A successful parse must leave the log empty, because an error entry is how a caller tells
    // failure from a real transparent black.
    EXPECT_TRUE(platform::Log::Captured().empty());
}

// The bad texts cover a missing hash, digits that are not hexadecimal, lengths of five and seven
// digits, and no digits at all.
TEST_F(ToolMgrTest, HexToColorFailureLogsAndGivesTransparentBlack) {
    for (const char* bad : {"FF0000", "#GG0000", "#12345", "", "#", "#FF00001"}) {
        SCOPED_TRACE(bad);
        // Cleared for each text so that an earlier failure cannot satisfy this check.
        platform::Log::ClearCaptured();
        EXPECT_EQ(ToolMgr::HexToColor(bad), glm::vec4(0.f));
        EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, std::string("Hex ") + bad + " To Color Failed!"));
    }
}

// The offset from the centre is turned and the centre added back. In the horizontal case the
// offset (10, 0) in x and z turns by 90 degrees into (0, 10), which lands at z = 3 + 10 = 13. In
// the vertical case (10, 5) in x and y becomes (-5, 10), which lands at (-5, 11).
TEST(ToolMgrRotPosTest, RotatesAboutTheCentreInThePlane) {
    const glm::vec3 center{0, 1, 3};
    // Horizontal: the height comes from the centre, not from the point.
    const glm::vec3 h = ToolMgr::GetRotPos({10, 5, 3}, center, 90, true);
    EXPECT_NEAR(h.x, 0, 1e-4);
    EXPECT_FLOAT_EQ(h.y, 1);
    EXPECT_NEAR(h.z, 13, 1e-4);
    // Vertical x-y plane: z comes from the centre.
    const glm::vec3 v = ToolMgr::GetRotPos({10, 6, 7}, center, 90, false);
    EXPECT_NEAR(v.x, -5, 1e-4);
    EXPECT_NEAR(v.y, 11, 1e-4);
    EXPECT_FLOAT_EQ(v.z, 3);
    // Half a turn negates the offset (10, 4), so z is 3 - 4 = -1.
    const glm::vec3 back = ToolMgr::GetRotPos({10, 6, 7}, center, 180, true);
    EXPECT_NEAR(back.x, -10, 1e-4);
    EXPECT_NEAR(back.z, -1, 1e-4);
}

// With 300 draws over three values, missing one of them by chance is practically impossible, so
// the exact set can be compared.
TEST_F(ToolMgrTest, RangeWithMaxIncludesBothEnds) {
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int v = ToolMgr::RangeWithMax(1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(ToolMgr::RangeWithMax(5, 5), 5);
    // A reversed range yields its first argument instead of failing.
    EXPECT_EQ(ToolMgr::RangeWithMax(5, 2), 5);
    // Adding one to INT_MAX to make an exclusive bound would overflow, so the upper end itself is
    // tried here.
    for (int i = 0; i < 20; ++i) EXPECT_GE(ToolMgr::RangeWithMax(INT_MAX - 1, INT_MAX), INT_MAX - 1);
}

TEST_F(ToolMgrTest, DelayCallBackRunsOnceAfterScaledGameTime) {
    int calls = 0;
    ToolMgr::DelayCallBack([&] { ++calls; }, 1.f);
    // Three frames make 0.75 s, still short of the delay. Two more reach 1.25 s and fire it, and
    // ten further frames prove that it does not repeat.
    Frames(3, 0.25f);
    EXPECT_EQ(calls, 0);
    Frames(2, 0.25f);
    EXPECT_EQ(calls, 1);
    Frames(10, 0.25f);
    EXPECT_EQ(calls, 1);

    // At time scale 2 a second of game time passes in half a second.
    engine->Time().timeScale = 2.f;
    // Each 0.25 s frame now counts as 0.5 s, so three frames pass the one second mark.
    ToolMgr::DelayCallBack([&] { ++calls; }, 1.f);
    Frames(3, 0.25f);
    EXPECT_EQ(calls, 2);
}

// The handle given back by DelayCallBack is what CoDelegator needs to cancel the wait. Five frames
// make 1.25 s, well past the 0.5 s delay, so a call that was still pending would have shown.
TEST_F(ToolMgrTest, DelayCallBackStoppedByItsHandleNeverRuns) {
    int calls = 0;
    platform::SequenceHandle h = ToolMgr::DelayCallBack([&] { ++calls; }, 0.5f);
    EXPECT_TRUE(h.IsRunning());
    CoDelegator::Instance().StopCo(h);
    Frames(5, 0.25f);
    EXPECT_EQ(calls, 0);
}

// The screen size is static state that outlives a test, so TearDown puts it back before the engine
// goes down. Otherwise the next test would start with a foreign size.
class ToolMgrScreenTest : public EngineTest {
protected:
    void TearDown() override {
        platform::Screen::Reset();
        EngineTest::TearDown();
    }
};

// The canvas is 750 units wide and its height follows the screen's aspect, here about 1333.33. A
// point is taken as a share of the screen, measured from the middle: x = 270 of 1080 is 0.25, and
// (0.25 - 0.5) * 750 = -187.5.
TEST_F(ToolMgrScreenTest, ScreenPointsToCanvasUnitsAroundTheCentre) {
    // The size has to be set before the first height query, because that first result is kept.
    platform::Screen::SetSize(1080, 1920);
    const float h = 750.f / 1080.f * 1920.f;
    EXPECT_FLOAT_EQ(ToolMgr::CurWindowScaleY(), h);
    struct Case {
        glm::vec2 screen, ui;
    };
    const Case cases[] = {
        {{540, 960}, {0, 0}},
        {{0, 0}, {-375, -h / 2}},
        {{1080, 1920}, {375, h / 2}},
        {{270, 1440}, {-187.5f, h / 4}},
    };
    for (const auto& c : cases) {
        const glm::vec2 ui = ToolMgr::ScreenToUI(c.screen);
        EXPECT_NEAR(ui.x, c.ui.x, 1e-3);
        EXPECT_NEAR(ui.y, c.ui.y, 1e-3);
    }
}

TEST_F(ToolMgrScreenTest, CanvasHeightIsTakenOnceAtFirstUse) {
    EXPECT_FLOAT_EQ(ToolMgr::CurWindowScaleY(), 1334.f);
    // Worked out afresh, this size would give a height of 750 / 1500 * 1334 = 667, so an unchanged
    // 1334 proves that the first value is held.
    platform::Screen::SetSize(1500, 1334);
    EXPECT_FLOAT_EQ(ToolMgr::CurWindowScaleY(), 1334.f);
    // x follows the new width, y keeps the first canvas height.
    const glm::vec2 ui = ToolMgr::ScreenToUI({1500, 1334});
    EXPECT_FLOAT_EQ(ui.x, 375.f);
    EXPECT_FLOAT_EQ(ui.y, 667.f);
}

// WorldPosToUI must equal WorldToScreenPoint followed by ScreenToUI. A point straight ahead lands
// in the canvas centre, and without a camera the result is zero plus a logged error.
TEST_F(ToolMgrScreenTest, WorldPointsGoThroughTheCamera) {
    platform::Camera* camera = scene().CreateNode("Main Camera")->AddComponent<platform::Camera>();
    const glm::vec2 ahead = ToolMgr::WorldPosToUI({0, 0, 10}, camera);
    EXPECT_NEAR(ahead.x, 0, 1e-3);
    EXPECT_NEAR(ahead.y, 0, 1e-3);
    const glm::vec2 upRight = ToolMgr::WorldPosToUI({1, 1, 10}, camera);
    EXPECT_GT(upRight.x, 0);
    EXPECT_GT(upRight.y, 0);
    const glm::vec3 screen = camera->WorldToScreenPoint({1, 1, 10});
    const glm::vec2 direct = ToolMgr::ScreenToUI({screen.x, screen.y});
    EXPECT_FLOAT_EQ(upRight.x, direct.x);
    EXPECT_FLOAT_EQ(upRight.y, direct.y);

    EXPECT_EQ(ToolMgr::WorldPosToUI({0, 0, 10}, nullptr), glm::vec2(0.f));
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "WorldPosToUI without a camera"));
}

TEST_F(ToolMgrScreenTest, IsPointUIFindsElementsUnderThePoint) {
    // With no canvas in the scene there is nothing to hit.
    EXPECT_FALSE(ToolMgr::IsPointUI({375, 667}));
    platform::Node* root = scene().CreateNode("UIRoot");
    root->AddComponent<platform::Canvas>();
    root->AddComponent<platform::RectTransform>();
    platform::Node* button = scene().CreateNode("Button", root);
    button->AddComponent<platform::RectTransform>()->SetSizeDelta({100, 100});
    auto* image = button->AddComponent<platform::Image>();
    EXPECT_TRUE(ToolMgr::IsPointUI({375, 667}));
    EXPECT_FALSE(ToolMgr::IsPointUI({5, 5}));
    // Only the raycast flag changes here, so the lost hit shows that elements which are no raycast
    // target are passed over.
    image->SetRaycastTarget(false);
    EXPECT_FALSE(ToolMgr::IsPointUI({375, 667}));
}

// Both calls must get through, as there is no guard that limits the request to once.
TEST_F(ToolMgrTest, ShowRateAsksThePlatformAndLogs) {
    ToolMgr::ShowRate();
    ToolMgr::ShowRate();
    EXPECT_EQ(engine->Settings().rateDialogRequests, 2);
    EXPECT_EQ(platform::Log::Count(platform::LogLevel::Info, "Show Rate"), 2);
}

}  // namespace
}  // namespace game
