/*
 * A set of helpers for showing amounts and times, random and interpolated numbers, delayed calls,
 * colours, and conversions between world, screen and UI positions. Number text is built on
 * FormatDecimal, with the suffixes of shortened amounts taken from the units table. WorldPosToUI
 * goes through ScreenToUI, which uses the window height derived from the screen's proportions.
 */
#include "core/util/tool_mgr.h"

#include <fmt/format.h>

#include <climits>
#include <cmath>

#include "core/framework/co_delegator.h"
#include "core/refdata/ref_units.h"
#include "core/util/decimal_text.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/ui_raycaster.h"

namespace game {

namespace {

constexpr DecimalPattern kWhole{1, 0, 0, false};       // "#0"
constexpr DecimalPattern kOneDecimal{1, 1, 1, false};  // "#0.0"
constexpr DecimalPattern kTwoDecimals{1, 2, 2, false}; // "#0.00"

// Trailing zeros and a bare decimal point go, the integer digits stay.
void TrimFraction(std::string& text) {
    // Without a point the zeros belong to the integer: "100" would otherwise shrink to "1".
    if (text.find('.') == std::string::npos) return;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
}

// The callback is taken by value so that the sequence owns it during the wait.
platform::Sequence DelayCo(std::function<void()> callback, float delayTime) {
    co_await platform::WaitForSeconds{delayTime};
    if (callback) callback();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The UI keeps a fixed width and takes its height from the screen's proportions. A width of 720 on
// a 1080 x 1920 screen would give 1280.
ToolMgr::ToolMgr()
    : m_curWindowScaleY(windowScale.x / static_cast<float>(platform::Screen::Width()) *
                        static_cast<float>(platform::Screen::Height())) {}

std::string ToolMgr::ACNum(double num, bool getFloat, int unitCount) {
    const double limit = std::pow(10.0, unitCount);
    // The negated test also sends NaN here, as well as all negative amounts, which are therefore
    // not shortened. getFloat matters only on this path.
    if (!(num >= limit)) return FormatDecimal(num, getFloat ? kOneDecimal : kWhole);
    // An infinite amount would divide forever.
    if (std::isinf(num)) return FormatDecimal(num, kWhole);

    int units = 0;
    // With unitCount 3, 1234567 is divided twice to 1.234567 and shown as "1.23" plus the suffix
    // for two divisions. With unitCount 5 it stops at 1234.567 and shows "1234.6" with the first
    // suffix.
    while (num >= limit) {
        num /= 1000.0;
        ++units;
    }
    const DecimalPattern* pattern = &kWhole;
    if (num < 100) {
        pattern = &kTwoDecimals;
    } else if (static_cast<int>((num - std::floor(num)) * 10) > 0) {
        // From 100 up, a decimal appears only if the first one is not zero: 123.4 keeps it, 123.04
        // shows "123".
        pattern = &kOneDecimal;
    }
    std::string text = FormatDecimal(num, *pattern);
    if (pattern != &kWhole) TrimFraction(text);
    return text + GetUnit(units);
}

std::string ToolMgr::GetUnit(int units) {
    if (units < 1) return {};
    if (static_cast<int>(RefUnits::cacheMap.size()) <= units) return {};
    const RefUnits* unit = RefUnits::GetRef(units - 1);
    // A row that is not found leaves the number without a suffix.
    return unit ? unit->Part : std::string();
}

std::string ToolMgr::GetTimeDesc(float seconds, bool containZero) {
    if (seconds == 0 && !containZero) return "--:--";
    // Out-of-range floats would make the integer conversion undefined.
    const float clamped = std::isnan(seconds) ? 0.f : std::fmax(std::fmin(seconds, 2147483520.f), -2147483520.f);
    // The bound 2147483520 is the largest float below 2^31, so the conversion fits an int.
    const int s = static_cast<int>(clamped);
    const int m = s / 60;
    const int r = s - 60 * m;
    // A leading zero below ten minutes and below ten seconds, as the game shows them.
    return fmt::format("{0}{1}:{2}{3}", s <= 599 ? "0" : "", m, r <= 9 ? "0" : "", r);
}

// Both ends can be drawn, and a reversed range gives min.
int ToolMgr::RangeWithMax(int min, int max) {
    if (max < min) return min;
    platform::Random& rng = platform::Engine::Current().Rng();
    if (max < INT_MAX) return rng.Range(min, max + 1);
    // max + 1 would overflow an int at INT_MAX, so the span is computed in 64 bits. From INT_MIN
    // to INT_MAX it is 2^32.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(rng.NextU64() % span));
}

platform::SequenceHandle ToolMgr::DelayCallBack(std::function<void()> callback, float delayTime) {
    return CoDelegator::Instance().StartCo(DelayCo(std::move(callback), delayTime));
}

int ToolMgr::Lerp(int a, int b, float t) {
    if (t <= 0) return a;
    if (t >= 1) return b;
    // Differences wrap like the game's 32-bit arithmetic instead of overflowing.
    const int diff = static_cast<int>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a));
    // The step is cut toward zero, so a quarter of the way from 0 to 10 gives 2, and from 10 to 0
    // gives 8.
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(static_cast<int>(static_cast<float>(diff) * t)));
}

int64_t ToolMgr::Lerp(int64_t a, int64_t b, float t) {
    if (t <= 0) return a;
    if (t >= 1) return b;
    const int64_t diff = static_cast<int64_t>(static_cast<uint64_t>(b) - static_cast<uint64_t>(a));
    // A float holds 24 significant bits, so a large step is approximate; the early returns keep
    // both ends exact.
    const int64_t step = static_cast<int64_t>(static_cast<float>(diff) * t);
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(step));
}

// Accepts '#' followed by 3, 4, 6 or 8 hex digits. Any other text logs an error and gives
// transparent black.
platform::Color ToolMgr::HexToColor(const std::string& hex) {
    const size_t n = hex.size();
    bool ok = n > 1 && hex[0] == '#';
    const size_t digits = ok ? n - 1 : 0;
    ok = ok && (digits == 3 || digits == 4 || digits == 6 || digits == 8);
    for (size_t i = 1; ok && i < n; ++i) ok = HexDigit(hex[i]) >= 0;
    if (!ok) {
        platform::Log::Error("Hex " + hex + " To Color Failed!");
        return glm::vec4(0.f);
    }
    // Alpha stays 1 when the text has only three channels.
    float c[4] = {1.f, 1.f, 1.f, 1.f};
    const bool shortForm = digits <= 4;
    const size_t count = shortForm ? digits : digits / 2;
    for (size_t i = 0; i < count; ++i) {
        int v;
        if (shortForm) {
            const int d = HexDigit(hex[1 + i]);
            // A short digit is doubled: in "#F80", F gives 255, 8 gives 136 and 0 gives 0.
            v = d * 16 + d;
        } else {
            v = HexDigit(hex[1 + 2 * i]) * 16 + HexDigit(hex[2 + 2 * i]);
        }
        c[i] = static_cast<float>(v) / 255.f;
    }
    return {c[0], c[1], c[2], c[3]};
}

// Turns pos around center by an angle in degrees. With yAxis the turn is in the XZ plane and the
// result takes center's y; otherwise it is in XY and takes center's z. Around the origin, (1,0,0)
// turned by 90 goes to about (0,0,1) or (0,1,0).
glm::vec3 ToolMgr::GetRotPos(const glm::vec3& pos, const glm::vec3& center, float angle, bool yAxis) {
    const float rad = angle * 0.0174533f;
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    const float dx = pos.x - center.x;
    if (yAxis) {
        const float dz = pos.z - center.z;
        return {center.x + dx * c - dz * s, center.y, center.z + dz * c + dx * s};
    }
    const float dy = pos.y - center.y;
    return {center.x + dx * c - dy * s, center.y + dy * c + dx * s, center.z};
}

bool ToolMgr::IsPointUI(const glm::vec2& screenPos) { return platform::IsPointerOverUi(screenPos); }

// UI coordinates have their origin in the middle of the screen, so half of each extent is
// subtracted after scaling.
glm::vec2 ToolMgr::ScreenToUI(const glm::vec2& screenPos) {
    const float scaleY = CurWindowScaleY();
    return {screenPos.x * (windowScale.x / static_cast<float>(platform::Screen::Width())) - windowScale.x * 0.5f,
            screenPos.y * (scaleY / static_cast<float>(platform::Screen::Height())) - scaleY * 0.5f};
}

glm::vec2 ToolMgr::WorldPosToUI(const glm::vec3& worldPos, const platform::Camera* camera) {
    if (!camera) {
        platform::Log::Error("WorldPosToUI without a camera");
        // In UI coordinates this is the screen centre, so a caller cannot tell the failure from a
        // real position.
        return glm::vec2(0.f);
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(worldPos);
    return ScreenToUI({screen.x, screen.y});
}

void ToolMgr::ShowRate() {
    // The request is recorded as a count in the process settings.
    ++platform::Engine::Current().Settings().rateDialogRequests;
    platform::Log::Info("Show Rate");
}

}  // namespace game
