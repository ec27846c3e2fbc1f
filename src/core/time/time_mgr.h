// The game's clock: Unix time stamps from the platform wall clock (UTC) and the
// per-minute play counter that reports PlayTime to the missions. Launch calls
// Update every frame of the main state.
//   int64_t now = TimeMgr::Instance().GetTimeStamp(true);  // Unix seconds
#pragma once

#include <cstdint>
#include <string>

#include "core/framework/singleton.h"

namespace game {

// A calendar time. Its fields are read as UTC whatever zone they came from.
struct DateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class TimeMgr : public Singleton<TimeMgr> {
public:
    static constexpr const char* COUNT_MINUTE_KEY = "CountMinute";

    // Now since 1970-01-01 00:00:00 UTC in whole seconds or milliseconds,
    // rounded to the nearest, halves to the even neighbour.
    int64_t GetTimeStamp(bool seconds) const;
    int64_t GetTimeStamp(const DateTime& time, bool seconds) const;
    // Milliseconds since the epoch to a stamp, with the same rounding.
    static int64_t StampFromMillis(int64_t unixMillis, bool seconds);

    // Minutes counted this run; starts at 0 on every start (the stored value is never read).
    int CountMinute() const { return m_countMinute; }
    void SetCountMinute(int value);
    float countTime = 0.f;

    // Per-frame tick: counts play time while the islands earn anything.
    void Update();
    // The tick with its inputs given: nothing while `perSecondIncome` is 0;
    // every 60 s a minute is counted and PlayTime reported.
    void Advance(double perSecondIncome, float deltaTime);

private:
    friend class Singleton<TimeMgr>;
    TimeMgr() = default;

    int m_countMinute = 0;
};

}  // namespace game
