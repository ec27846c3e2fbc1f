// Formatting and small math tools shared by the whole game: the short money
// text (ACNum, suffixes from the RefUnits table), "mm:ss" timers, integer
// interpolation, colours, rotation about a point, UI coordinates and delayed calls.
//   ToolMgr::ACNum(1234, false, 3) -> "1.23K"; ToolMgr::GetTimeDesc(65.9f, false) -> "01:05"
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/framework/singleton.h"
#include "platform/sequence.h"
#include "platform/ui/ui_types.h"

namespace platform {
class Camera;
}

namespace game {

class ToolMgr : public Singleton<ToolMgr> {
public:
    // Reference size of the UI canvas.
    static constexpr glm::vec2 windowScale{750.f, 1334.f};
    // Canvas height for the canvas width 750 at the screen's aspect, taken
    // from the screen size when ToolMgr is first used.
    static float CurWindowScaleY() { return Instance().m_curWindowScaleY; }

    // Short display text of an amount: below 10^unitCount as a whole number
    // (one decimal with getFloat), else divided by 1000 until below, with at
    // most two decimals and the unit suffix of the number of divisions.
    static std::string ACNum(double num, bool getFloat = false, int unitCount = 3);
    // Suffix for `units` divisions by 1000: RefUnits row units-1, "" outside the table.
    static std::string GetUnit(int units);
    // "mm:ss"; "--:--" for 0 unless containZero. Minutes are not limited (3600 s -> "60:00").
    static std::string GetTimeDesc(float seconds, bool containZero);
    // Uniform integer from min to max, both included (min when max < min).
    static int RangeWithMax(int min, int max);
    // Runs `callback` once after `delayTime` seconds of scaled game time, on
    // CoDelegator. Keep the handle and stop it if the callback's target can go first.
    static platform::SequenceHandle DelayCallBack(std::function<void()> callback, float delayTime);

    // a for t <= 0, b for t >= 1, else a + (b - a) * t truncated toward zero.
    static int Lerp(int a, int b, float t);
    static int64_t Lerp(int64_t a, int64_t b, float t);

    // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" to a colour with components 0..1;
    // a bad text logs "Hex <hex> To Color Failed!" and gives (0,0,0,0).
    static platform::Color HexToColor(const std::string& hex);

    // `pos` turned by `angle` degrees about `center`, in the horizontal x-z plane
    // (yAxis) or the vertical x-y plane. The coordinate across the plane is center's.
    static glm::vec3 GetRotPos(const glm::vec3& pos, const glm::vec3& center, float angle, bool yAxis);

    // True when a UI element that takes pointer hits lies under the screen point.
    static bool IsPointUI(const glm::vec2& screenPos);
    // Screen pixels (origin bottom-left) to UI canvas units (origin at the screen centre).
    static glm::vec2 ScreenToUI(const glm::vec2& screenPos);
    // A world point through `camera` to the screen, then to canvas units.
    // A missing camera logs an error and gives (0, 0).
    static glm::vec2 WorldPosToUI(const glm::vec3& worldPos, const platform::Camera* camera);

    // Asks the platform for its in-app rating dialog, then logs "Show Rate".
    static void ShowRate();

private:
    friend class Singleton<ToolMgr>;
    ToolMgr();

    float m_curWindowScaleY;
};

}  // namespace game
