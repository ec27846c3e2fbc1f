// An engine with a small upgrade table loaded and the economy managers initialised.
#pragma once

#include <string>

#include "core/bus/send.h"
#include "core/refdata/d2_table_mgr.h"
#include "core/save/local_save.h"
#include "core/refdata/ref_upgrade.h"
#include "core/refdata/ref_upgrade_lv_cost.h"
#include "economy/currency_mgr.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_mgr.h"
#include "support/engine_fixture.h"

namespace game {

// Base for the economy tests. SetUp loads the tables but leaves InitEconomy to the test, so that a
// test can first put values into the save for the managers to read. After Restart the managers are
// new, so InitEconomy must be called again and earlier references to upgrades must not be used.
class EconomyTest : public testing_support::EngineTest {
protected:
    // Max levels: 60 everywhere, so the island 2 cap of SandTruckNumber shows.
    static std::string UpgradeTable() {
        std::string t = "desc\nId\tUpgradeType\tUpgradePhase\tName\tMaxLevel\tCostMul\tIconName\n";
        const char* types[] = {"SandTruckSpeed",      "SandTruckIncome",   "SandTruckNumber",   "GrassTruckSpeed",
                               "GrassTruckIncome",    "GrassTruckNumber",  "GrassWorkerCapacity", "GrassWorkerIncome",
                               "GrassWorkerNumber",   "BrickTruckSpeed",   "BrickTruckIncome",  "BrickTruckNumber",
                               "BuildWorkerCapacity", "BuildWorkerIncome", "BuildWorkerNumber"};
        const char* phases[] = {"Sand", "Grass", "SetGrass", "Brick", "Build"};
        // Each run of three types shares a phase through i / 3, so the order of types matters:
        // GrassWorkerIncome at index 7 gets phases[2], SetGrass.
        for (int i = 0; i < 15; ++i)
            t += std::to_string(i + 1) + "\t" + types[i] + "\t" + phases[i / 3] + "\tName\t60\t1\ticon\n";
        return t;
    }
    static std::string LvCostTable() {
        std::string t = "desc\nLv\tSandTruckSpeed\n";
        // Rows run one past the maximum level of 60, because an upgrade at level n looks up the
        // cost row n + 1.
        for (int lv = 1; lv <= 61; ++lv) t += std::to_string(lv) + "\t1\n";
        return t;
    }

    void SetUp() override {
        EngineTest::SetUp();
        LoadTables();
    }

    // A restart of the game on the same save: managers and tables start anew.
    void Restart() {
        // This drops the singletons but leaves LocalSave alone, which is what makes it a restart
        // and not a fresh install.
        SingletonRegistry::ResetAll();
        LoadTables();
    }

    void LoadTables() {
        D2TableMgr::LoadByTable(RefUpgrade::cacheMap, D2TableMgr::LoadTableByText("upgrade", UpgradeTable(), 2, 3));
        D2TableMgr::LoadByTable(RefUpgradeLvCost::cacheMap,
                                D2TableMgr::LoadTableByText("upgradelvcost", LvCostTable(), 2, 3));
    }

    // The income refresh comes last because it is worked out from the upgrade levels and the
    // current island that the steps before it load.
    void InitEconomy() {
        CurrencyMgr::Instance().Init();
        UpgradeMgr::Instance().Init();
        IslandMgr::Instance().Init();
        IslandMgr::Instance().RefreshIslandIncome();
    }

    // Island 0 means the current island. The group and the type must exist, so InitEconomy has to
    // run first.
    UpgradeInfo& Upgrade(UpgradeType type, int island = 0) {
        UpgradeInfoGroup* g = island ? UpgradeMgr::Instance().GetGroup(island) : UpgradeMgr::Instance().GetCurGroup();
        return *g->Get(type);
    }
};

// Records every message of one id with its arguments.
struct MsgRecorder {
    std::vector<MsgArgs> received;
    std::vector<SendType> order;
    SendType type;
    // Registration lasts exactly as long as the recorder, so the moment it is declared decides
    // which messages it sees.
    explicit MsgRecorder(SendType t) : type(t) { Send::RegisterMsg(t, MSG_CB(OnMsg)); }
    ~MsgRecorder() { Send::UnregisterMsg(type, MSG_CB(OnMsg)); }
    void OnMsg(const MsgArgs& a) { received.push_back(a); }
};

}  // namespace game
