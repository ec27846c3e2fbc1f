#include "economy/currency_mgr.h"

#include <fmt/format.h>

#include <cmath>

#include "core/bus/send.h"
#include "core/save/local_save.h"
#include "meta/mission_type.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace game {

namespace {

// A saved amount is a whole number from 0 up; anything else (an edited or
// damaged save: "-50", "12.5", "Infinity") is reported and replaced.
double LoadAmount(const char* key) {
    if (!LocalSave::HasKey(key)) return 0;
    const std::string text = LocalSave::GetString(key, "0");
    double v = 0;
    // A value of another type has been reported by the read and counts as unreadable.
    bool sound = platform::Engine::Current().Store().TypeOf(key) == platform::KvType::String;
    sound = Util::TryDoubleParse(text, v) && sound;
    if (sound && (!std::isfinite(v) || v < 0)) {
        platform::Log::Error(fmt::format("Saved {} \"{}\" is not a whole non-negative amount; using 0", key, text));
        v = 0;
        sound = false;
    } else if (sound && std::nearbyint(v) != v) {
        v = std::nearbyint(v);
        platform::Log::Error(fmt::format("Saved {} \"{}\" is not a whole amount; using {}", key, text,
                                         LocalSave::EncodeDouble(v)));
        sound = false;
    }
    if (!sound) LocalSave::SetDouble(key, v);  // the next start reads the repaired amount
    return v;
}

}  // namespace

void CurrencyMgr::Init() {
    m_gold = LoadAmount(GOLD);
    m_diamond = LoadAmount(DIAMOND_KEY);
    m_partd = LoadAmount(PART_KEY);
}

void CurrencyMgr::SetGold(double value) {
    const double change = value - m_gold;
    m_gold = std::nearbyint(value);
    LocalSave::SetDouble(GOLD, m_gold);
    Send::SendMsg(SendType::GoldChange, {change, m_gold});
}

void CurrencyMgr::SetDiamond(double value) {
    m_diamond = std::nearbyint(value);
    LocalSave::SetDouble(DIAMOND_KEY, m_diamond);
    Send::SendMsg(SendType::DiamondChange);
}

void CurrencyMgr::SetPart(double value) {
    m_partd = std::nearbyint(value);
    LocalSave::SetDouble(PART_KEY, m_partd);
    Send::SendMsg(SendType::PartChange);
}

void CurrencyMgr::AddCoin(double value) {
    SetGold(m_gold + value);
    Send::SendMsg(SendType::MissionValueAdd, {MsgArgs::Of(MissionType::Earn), value, 0});
}

void CurrencyMgr::MinusCoin(double value) {
    SetGold(m_gold - value);
    Send::SendMsg(SendType::MissionValueAdd, {MsgArgs::Of(MissionType::Spend), std::fabs(value), 0});
}

}  // namespace game
