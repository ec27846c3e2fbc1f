// Console commands for currencies, upgrades, islands, analytics and ads.
#include <nlohmann/json.hpp>

#include "app/console.h"
#include "core/framework/enum_names.h"
#include "economy/currency_mgr.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_mgr.h"
#include "platform/services/ad_service.h"
#include "platform/services/analytics_service.h"

namespace app {

// One entry per island in the dictionary, not just the current one, each with its phases nested
// inside. The console's state report calls this for its "islands" field.
nlohmann::json IslandsJson() {
    using namespace game;
    nlohmann::json islands = nlohmann::json::array();
    for (const auto& [id, info] : IslandMgr::Instance().islandInfoDic) {
        nlohmann::json phases = nlohmann::json::array();
        for (const auto& [phase, progress] : info->progressDic)
            phases.push_back({{"phase", EnumName(phase)},
                              {"completeNumber", progress->CompleteNumber()},
                              {"isComplete", progress->IsComplete()},
                              {"canUpgrade", progress->CanUpgrade()}});
        islands.push_back({{"id", id}, {"phases", phases}});
    }
    return islands;
}

// Flattens the two-level dictionary, phase then type, into one list in which each entry names its
// own phase. It covers the current group only.
nlohmann::json UpgradesJson() {
    using namespace game;
    nlohmann::json upgrades = nlohmann::json::array();
    const UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup();
    // No current group gives an empty array, so the "upgrades" field of the state report stays an
    // array in every case.
    if (!group) return upgrades;
    for (const auto& [phase, infos] : group->upgradeDic)
        for (const auto& [type, info] : infos)
            upgrades.push_back({{"type", EnumName(type)},
                                {"phase", EnumName(phase)},
                                {"level", info->Level()},
                                {"maxLevel", info->maxLevel},
                                {"cost", info->Cost},
                                {"profit", info->GetProfit()},
                                {"income", info->GetIncome()}});
    return upgrades;
}

void RegisterEconomyCommands(Console& console) {
    using namespace game;
    console.Register("upgrade", "upgrade TYPE: buy one level of an upgrade of the current island", [](const Console::Args& a) {
        const std::string& name = ArgString(a, 1, "an upgrade type");
        auto type = ParseEnum<UpgradeType>(name);
        if (!type) throw ConsoleError{"unknown upgrade type '" + name + "'"};
        // Two lookups can fail, no group or no such upgrade in it, and both end in the same error
        // below.
        UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup();
        UpgradeInfo* info = group ? group->Get(*type) : nullptr;
        if (!info) throw ConsoleError{"the current island has no upgrade " + name};
        // Level and price must be read before the attempt, because the price may differ afterwards
        // and the level is the only sign of success used here.
        const int before = info->Level();
        const double cost = info->Cost;
        info->TryUpgrade();
        // A refused purchase is a normal answer, not an error. If the level goes from 4 to 5,
        // "bought" is true, "paid" is the price read before and "cost" is the price now; if it
        // stays at 4, "bought" is false and "paid" is 0.
        const bool bought = info->Level() > before;
        return nlohmann::json{{"type", EnumName(*type)}, {"bought", bought}, {"level", info->Level()},
                              {"paid", bought ? cost : 0.0}, {"cost", info->Cost},
                              {"gold", CurrencyMgr::Instance().Gold()}}
            .dump();
    });
    console.Register("give", "give gold|diamond|part AMOUNT: developer cheat, adds currency", [](const Console::Args& a) {
        const std::string& what = ArgString(a, 1, "gold, diamond or part");
        // Read before the currency name is checked, so a bad amount is reported first when both
        // are wrong.
        const double amount = ArgDouble(a, 2, "an amount");
        auto& cur = CurrencyMgr::Instance();
        if (what == "gold") cur.AddCoin(amount);
        else if (what == "diamond") cur.AddDiamond(amount);
        else if (what == "part") cur.AddPart(amount);
        else throw ConsoleError{"give takes gold, diamond or part"};
        // All three balances are read back after the change, whichever one was named.
        return nlohmann::json{{"gold", cur.Gold()}, {"diamond", cur.Diamond()}, {"part", cur.Part()}}.dump();
    });
    // Each event arrives as JSON text and is parsed again, so that the answer is an array of
    // objects and not of quoted strings.
    console.Register("analytics", "analytics: the analytics events so far", [&console](const Console::Args&) {
        nlohmann::json events = nlohmann::json::array();
        for (const auto& e : console.Host().Engine().Analytics().Events())
            events.push_back(nlohmann::json::parse(platform::AnalyticsService::ToJson(e)));
        return events.dump();
    });
    console.Register("ads", "ads ready|notready|watch|skip|hold: how the headless ad service answers",
                     [&console](const Console::Args& a) {
                         // The controls below exist only on the headless service. The pointer form
                         // of the cast gives null for another service, which becomes a readable
                         // error instead of an exception that Execute does not catch.
                         auto* ads = dynamic_cast<platform::HeadlessAdService*>(&console.Host().Engine().Ads());
                         if (!ads) throw ConsoleError{"the ad service is not the headless one"};
                         const std::string& what = ArgString(a, 1, "ready, notready, watch, skip or hold");
                         // The first two words touch only readiness. watch and skip set the answer
                         // and also resolve what is already pending, with true and false
                         // respectively; hold sets the answer alone and resolves nothing.
                         if (what == "ready") ads->SetReady(true);
                         else if (what == "notready") ads->SetReady(false);
                         else if (what == "watch") {
                             ads->SetAnswer(platform::HeadlessAdService::Answer::Watch);
                             ads->ResolvePending(true);
                         } else if (what == "skip") {
                             ads->SetAnswer(platform::HeadlessAdService::Answer::Skip);
                             ads->ResolvePending(false);
                         } else if (what == "hold") ads->SetAnswer(platform::HeadlessAdService::Answer::Hold);
                         else throw ConsoleError{"ads takes ready, notready, watch, skip or hold"};
                         return nlohmann::json{{"ready", ads->IsRewardADReady()}, {"pending", ads->PendingCount()},
                                               {"requests", ads->History().size()}}
                             .dump();
                     });
}

}  // namespace app
