/*
 * Loads and repairs the world's position, builds the islands, and then follows phase and upgrade
 * messages. The handlers change the current island's phases, while the income is the sum over all
 * islands. NextWorld moves to the next island and starts a new cycle after the last one. Init has
 * to run before the current island is asked for, since m_byId holds null pointers until then.
 */
#include "economy/island_mgr.h"

#include "core/bus/send.h"
#include "core/save/local_save.h"
#include "economy/currency_mgr.h"
#include "meta/mission_mgr.h"
#include "meta/research_mgr.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace game {

void IslandMgr::Init() {
    m_islandID = LocalSave::GetInt("IslandID", 1);
    // A saved island outside 1..5 would leave the game without a current island.
    if (m_islandID < 1 || m_islandID > MaxIslandNumber) {
        platform::Log::Error("Saved IslandID " + std::to_string(m_islandID) + " is outside 1..5; using island 1");
        SetCurIslandID(1);
    }
    m_resetNumber = LocalSave::GetInt("ResetNumber", 0);
    if (m_resetNumber < 0) {
        platform::Log::Error("Saved ResetNumber " + std::to_string(m_resetNumber) + " is negative; using 0");
        SetResetNumber(0);
    }
    const int f = LocalSave::GetInt("FirstGame", 1);
    m_firstGame = f == 1;
    // A missing save reads as 1, so the event goes out on the first start, and the saved 0 keeps
    // later starts from repeating it. The report uses WorldNumber, which is why the island and
    // reset number are loaded first.
    if (f == 1) {
        SetFirstGame(false);
        ReportOpenBuildPhase(UpgradePhase::Sand);
    }
    for (int id = 1; id <= MaxIslandNumber; ++id) {
        auto& info = islandInfoDic[id] = std::make_unique<IslandInfo>(id);
        m_byId[static_cast<size_t>(id)] = info.get();
    }
    // The handlers look up the current island, so they are registered once m_byId is filled.
    InitMsg();
}

void IslandMgr::InitMsg() {
    Send::RegisterMsg(SendType::ChangePhaseCanUpgrade, MSG_CB(OnChangePhaseCanUpgrade));
    Send::RegisterMsg(SendType::ChangePhaseComplete, MSG_CB(OnChangePhaseComplete));
    Send::RegisterMsg(SendType::UpgradeInfoChange, MSG_CB(OnUpgradeInfoChange));
}

void IslandMgr::SetCurIslandID(int value) {
    m_islandID = value;
    LocalSave::SetInt("IslandID", value);
}

void IslandMgr::SetResetNumber(int value) {
    m_resetNumber = value;
    LocalSave::SetInt("ResetNumber", value);
}

void IslandMgr::SetFirstGame(bool value) {
    m_firstGame = value;
    LocalSave::SetInt("FirstGame", value ? 1 : 0);
}

bool IslandMgr::IsCurBuildComplete() const {
    const IslandInfo* info = GetCurIslandInfo();
    return info && info->Progress(UpgradePhase::Build)->IsComplete();
}

// The world number keeps cycles apart in the event: island 2 after one reset is reported as 2 + 5
// x 1 = 7.
void IslandMgr::ReportOpenBuildPhase(UpgradePhase phase) {
    platform::Engine::Current().Analytics().CustomEvent(
        "OpenBuildPhase", {int64_t{WorldNumber()}, std::string(EnumName(phase))});
}

// The open flag plays no part in the income, so no refresh follows here; completing a phase ends
// its earnings and does need one.
void IslandMgr::OnChangePhaseCanUpgrade(const MsgArgs& args) {
    const auto phase = args.Get<UpgradePhase>(0);
    IslandInfo* info = GetCurIslandInfo();
    if (!info || !info->Progress(phase)) return;
    info->Progress(phase)->SetCanUpgrade(true);
    ReportOpenBuildPhase(phase);
    Send::SendMsg(SendType::PhaseStateChange);
}

void IslandMgr::OnChangePhaseComplete(const MsgArgs& args) {
    const auto phase = args.Get<UpgradePhase>(0);
    IslandInfo* info = GetCurIslandInfo();
    if (!info || !info->Progress(phase)) return;
    info->Progress(phase)->SetIsComplete(true);
    Send::SendMsg(SendType::PhaseStateChange);
    RefreshIslandIncome();
}

void IslandMgr::OnUpgradeInfoChange(const MsgArgs&) { RefreshIslandIncome(); }

// Rebuilds the sum from zero over all islands, not just the current one. PerSecondIncome keeps its
// starting value of 100 until the first call.
void IslandMgr::RefreshIslandIncome() {
    m_perSecondIncome = 0;
    for (const auto& [id, info] : islandInfoDic) m_perSecondIncome += info->GetPerSecondIncome();
}

void IslandMgr::NextWorld() {
    // Must come before the id changes, because GetCurIslandInfo follows m_islandID. The island
    // left behind then starts afresh when the next cycle reaches it.
    if (IslandInfo* info = GetCurIslandInfo()) info->Reset();
    SetCurIslandID(m_islandID + 1);
    // After island 5 the id wraps to 1 and the reset number grows by one, so the world number
    // still rises, from 5 to 6 the first time.
    if (m_islandID > MaxIslandNumber) {
        SetCurIslandID(1);
        SetResetNumber(m_resetNumber + 1);
        CurrencyMgr::Instance().SetGold(0);
        ResearchMgr::Instance().ResetCommon();
        MissionMgr::Instance().ResetAll();
    }
    ReportOpenBuildPhase(UpgradePhase::Sand);
    RefreshIslandIncome();
}

}  // namespace game
