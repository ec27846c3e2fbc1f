// The world: the current island of five, the completed cycles, each island's
// phase progress, and the income per second that the rest of the game uses
// as the measure of the player's earning power.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "core/bus/msg_args.h"
#include "core/framework/singleton.h"
#include "economy/island_info.h"

namespace game {

class IslandMgr : public Singleton<IslandMgr> {
public:
    static constexpr int MaxIslandNumber = 5;

    void Init();
    void InitMsg();
    IslandInfo* GetCurIslandInfo() const { return GetIslandInfo(m_islandID); }
    IslandInfo* GetIslandInfo(int islandID) const {
        return islandID >= 1 && islandID <= MaxIslandNumber ? m_byId[static_cast<size_t>(islandID)] : nullptr;
    }
    void RefreshIslandIncome();
    void NextWorld();
    bool World1Complete() const { return m_islandID + m_resetNumber > 1; }
    // CurIslandID + 5 x ResetNumber: 1, 2, ... without end.
    int WorldNumber() const { return m_islandID + MaxIslandNumber * m_resetNumber; }
    bool IsCurBuildComplete() const;

    int CurIslandID() const { return m_islandID; }
    void SetCurIslandID(int value);
    int ResetNumber() const { return m_resetNumber; }
    void SetResetNumber(int value);
    bool FirstGame() const { return m_firstGame; }
    void SetFirstGame(bool value);
    double PerSecondIncome() const { return m_perSecondIncome; }

    void OnChangePhaseCanUpgrade(const MsgArgs& args);
    void OnChangePhaseComplete(const MsgArgs& args);
    void OnUpgradeInfoChange(const MsgArgs& args);

    std::map<int, std::unique_ptr<IslandInfo>> islandInfoDic;

private:
    void ReportOpenBuildPhase(UpgradePhase phase);

    // islandInfoDic's islands by id: the current one is asked for several times a frame.
    std::array<IslandInfo*, MaxIslandNumber + 1> m_byId{};
    int m_islandID = 1;
    int m_resetNumber = 0;
    bool m_firstGame = true;
    double m_perSecondIncome = 100;
};

}  // namespace game
