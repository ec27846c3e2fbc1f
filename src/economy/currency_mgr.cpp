#include "economy/currency_mgr.h"

#include <cmath>

#include "core/bus/send.h"
#include "core/save/local_save.h"
#include "meta/mission_type.h"

namespace game {

void CurrencyMgr::Init() {
    Util::TryDoubleParse(LocalSave::GetString(GOLD, "0"), m_gold);
    Util::TryDoubleParse(LocalSave::GetString(DIAMOND_KEY, "0"), m_diamond);
    Util::TryDoubleParse(LocalSave::GetString(PART_KEY, "0"), m_partd);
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
