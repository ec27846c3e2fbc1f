/*
 * Turns the wall clock or a calendar time into a Unix stamp and counts minutes of play. Both
 * GetTimeStamp overloads first reach milliseconds and then share the rounding in StampFromMillis.
 */
#include "core/time/time_mgr.h"

#include "core/bus/send.h"
#include "core/save/local_save.h"
#include "economy/island_mgr.h"
#include "meta/mission_type.h"
#include "platform/engine.h"

namespace game {

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days. For 1970-01-01 the era is 4 and doe is 135080, giving 584388
    // + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

int64_t TimeMgr::StampFromMillis(int64_t unixMillis, bool seconds) {
    if (!seconds) return unixMillis;
    // Flooring keeps the rest in 0..999 before 1970 too: -1 ms gives q = -1 and rest 999, which
    // rounds to 0.
    const int64_t q = FloorDiv(unixMillis, 1000);
    const int64_t rest = unixMillis - q * 1000;  // 0..999
    if (rest > 500 || (rest == 500 && (q % 2 != 0))) return q + 1;
    return q;
}

int64_t TimeMgr::GetTimeStamp(bool seconds) const {
    return StampFromMillis(platform::Engine::Current().Clock().NowUnixMillis(), seconds);
}

int64_t TimeMgr::GetTimeStamp(const DateTime& time, bool seconds) const {
    const int64_t days = DaysFromCivil(time.year, time.month, time.day);
    const int64_t millis =
        ((days * 24 + time.hour) * 60 + time.minute) * 60000 + int64_t{time.second} * 1000 + time.millisecond;
    return StampFromMillis(millis, seconds);
}

void TimeMgr::SetCountMinute(int value) {
    m_countMinute = value;
    LocalSave::SetInt(COUNT_MINUTE_KEY, value);
}

void TimeMgr::Update() {
    Advance(IslandMgr::Instance().PerSecondIncome(), platform::Engine::Current().Time().deltaTime);
}

void TimeMgr::Advance(double perSecondIncome, float deltaTime) {
    // Time without income is not counted, but the seconds gathered so far are kept.
    if (perSecondIncome == 0) return;
    countTime += deltaTime;
    if (countTime >= 60) {
        countTime = 0;
        SetCountMinute(CountMinute() + 1);
        Send::SendMsg(SendType::MissionValueAdd, {MsgArgs::Of(MissionType::PlayTime), 1.0, 0});
    }
}

}  // namespace game
