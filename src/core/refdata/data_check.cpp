/*
 * Loads the reference tables into their caches, checks them against each other and prints the
 * problems found. RunDataCheck clears the caches, then opens one capture around both the loading
 * and the Checker, so their reports end up in a single list. The Checker reads the filled caches,
 * which is why loading has to finish first. The list is then sorted by table and line and written
 * out, and the return value tells the caller whether it was empty.
 */
#include "core/refdata/data_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/refdata/ref_data_diag.h"
#include "core/refdata/ref_data_mgr.h"
#include "core/refdata/ref_tables.h"
#include "platform/assets/asset_root.h"
#include "platform/number_text.h"

namespace game {
namespace {

// The tables in the order the game loads them.
const std::vector<std::string>& TableOrder() {
    // Used for sorting the report and for the table count in the summary, so a table added to
    // LoadAll belongs here too. The list is built on the first call.
    static const std::vector<std::string> order = {
        RefUnits::TableName(),   RefUpgrade::TableName(), RefUpgradeLvCost::TableName(), RefTipGift::TableName(),
        RefBoost::TableName(),   RefCEO::TableName(),     RefCEOSkill::TableName(),      RefMission::TableName(),
        RefResearch::TableName(), RefShop::TableName(),   RefLanguage::TableName(),
    };
    return order;
}

// Loads the tables together before any check runs, because the checks look from one cache into
// another: shop into boosts, CEOs into skills, and several tables into the language table.
void LoadAll() {
    BaseRefDataMgr::LoadGeneric(RefUnits::cacheMap);
    BaseRefDataMgr::LoadGeneric(RefUpgrade::cacheMap);
    BaseRefDataMgr::LoadGeneric(RefUpgradeLvCost::cacheMap);
    BaseRefDataMgr::LoadGeneric(RefTipGift::cacheMap);
    BaseRefDataMgr::LoadGeneric(RefBoost::cacheMap);
    BaseRefDataMgr::LoadGeneric(RefCEO::cacheMap);
    BaseRefDataMgr::LoadGeneric(RefCEOSkill::cacheMap);
    BaseRefDataMgr::LoadGeneric(RefMission::cacheMap);
    BaseRefDataMgr::LoadGeneric(RefResearch::cacheMap);
    BaseRefDataMgr::LoadGeneric(RefShop::cacheMap);
    BaseRefDataMgr::LoadGeneric(RefLanguage::cacheMap);
}

class Checker {
public:
    explicit Checker(RefDataDiag::Capture& capture) : m_capture(capture) {}

    void Add(const std::string& table, int line, std::string message) {
        m_capture.Add({table, line, std::move(message)});
    }

    // Wants one row per UpgradeType, each in the phase PhaseOf gives for its type. The row count
    // alone is not enough: one type listed twice and another left out still give the right count,
    // so repeats and gaps are also looked for by type.
    void CheckUpgrades() {
        const std::string table = RefUpgrade::TableName();
        const size_t typeCount = EnumCount<UpgradeType>();
        if (RefUpgrade::cacheMap.size() != typeCount)
            Add(table, 0,
                fmt::format("has {0} rows, needs {1}: one per UpgradeType", RefUpgrade::cacheMap.size(), typeCount));
        std::map<UpgradeType, const RefUpgrade*> firstOfType;
        for (const auto& entry : RefUpgrade::cacheMap) {
            const RefUpgrade& row = *entry.value;
            // emplace leaves an existing entry alone, so the map keeps the first row seen for a
            // type, and a third row is also reported against that first one.
            auto [it, inserted] = firstOfType.emplace(row.UpgradeType, &row);
            if (!inserted)
                Add(table, row.textLine,
                    fmt::format("UpgradeType {0} again (first at line {1})", EnumName(row.UpgradeType),
                                it->second->textLine));
            const UpgradePhase phase = PhaseOf(row.UpgradeType);
            if (row.UpgradePhase != phase)
                Add(table, row.textLine,
                    fmt::format("UpgradeType {0} belongs to UpgradePhase {1}, not {2}", EnumName(row.UpgradeType),
                                EnumName(phase), EnumName(row.UpgradePhase)));
        }
        for (const auto& [type, name] : EnumNames<UpgradeType>::kValues)
            if (!firstOfType.count(type)) Add(table, 0, fmt::format("no row for UpgradeType {0}", name));
    }

    // Checks that cost rows exist from level 1 up to one above the highest MaxLevel in the upgrade
    // table. With a highest MaxLevel of 10, levels 1 to 11 must be present.
    void CheckLevelCosts() {
        const RefUpgrade* highest = nullptr;
        for (const auto& entry : RefUpgrade::cacheMap)
            if (!highest || entry.value->MaxLevel > highest->MaxLevel) highest = entry.value.get();
        // An empty upgrade table sets no level range, so there is nothing to compare.
        if (!highest) return;
        const int needed = highest->MaxLevel + 1;
        std::vector<std::pair<int, int>> gaps;  // missing ranges [from, to]
        for (int lv = 1; lv <= needed; ++lv) {
            if (RefUpgradeLvCost::cacheMap.Contains(lv)) continue;
            // Joins neighbouring missing levels so that a long hole gives one message. If 4, 5, 6
            // and 9 are missing, the ranges become 4 to 6 and 9 to 9, and the second is printed as
            // a single level.
            if (!gaps.empty() && gaps.back().second == lv - 1)
                gaps.back().second = lv;
            else
                gaps.push_back({lv, lv});
        }
        for (const auto& [from, to] : gaps)
            Add(RefUpgradeLvCost::TableName(), 0,
                fmt::format("no row for Lv {0}; levels 1 to {1} are needed (MaxLevel {2} at {3}.tsv:{4})",
                            from == to ? std::to_string(from) : fmt::format("{0} to {1}", from, to), needed,
                            highest->MaxLevel, RefUpgrade::TableName(), highest->textLine));
    }

    void CheckShopBoosts() {
        for (const auto& entry : RefShop::cacheMap) {
            const RefShop& row = *entry.value;
            // Value is treated as a boost key for Boost items alone; for other item types it is
            // not checked here.
            if (row.ItemType != ItemType::Boost || RefBoost::cacheMap.Contains(row.Value)) continue;
            Add(RefShop::TableName(), row.textLine,
                fmt::format("boost item {0}: Value {1} names no Index of {2}.tsv", row.ItemId, row.Value,
                            RefBoost::TableName()));
        }
    }

    void CheckCEOSkills() {
        for (const auto& entry : RefCEO::cacheMap) {
            const RefCEO& row = *entry.value;
            std::string_view skills = row.Skills;
            // Cuts the comma-separated list piece by piece. For "12,7" the first piece is "12",
            // start moves to 3, and the last piece "7" ends the loop because no comma follows. An
            // empty Skills text still yields one empty piece, which goes through the same number
            // test.
            for (size_t start = 0;;) {
                const size_t comma = skills.find(',', start);
                const std::string_view piece =
                    skills.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
                int index = 0;
                if (!platform::ParseInt(piece, index))
                    Add(RefCEO::TableName(), row.textLine,
                        fmt::format("CEO {0}: Skills piece \"{1}\" is not a skill index", row.Index, piece));
                else if (!RefCEOSkill::cacheMap.Contains(index))
                    Add(RefCEO::TableName(), row.textLine,
                        fmt::format("CEO {0}: skill {1} names no Index of {2}.tsv", row.Index, index,
                                    RefCEOSkill::TableName()));
                if (comma == std::string_view::npos) break;
                start = comma + 1;
            }
        }
    }

    void CheckTextIds() {
        if (RefLanguage::cacheMap.empty()) return;  // the missing file is reported already
        // An empty id means the row has no text and passes; other ids must be keys of the language
        // table.
        auto check = [this](const std::string& table, int line, std::string_view column, const std::string& id) {
            if (id.empty() || RefLanguage::cacheMap.Contains(id)) return;
            Add(table, line,
                fmt::format("text id \"{0}\" ({1}) is missing from {2}.tsv", id, column, RefLanguage::TableName()));
        };
        for (const auto& e : RefUpgrade::cacheMap) check(RefUpgrade::TableName(), e.value->textLine, "Name", e.value->Name);
        for (const auto& e : RefCEO::cacheMap) {
            check(RefCEO::TableName(), e.value->textLine, "Name", e.value->Name);
            check(RefCEO::TableName(), e.value->textLine, "Desc", e.value->Desc);
        }
        for (const auto& e : RefCEOSkill::cacheMap)
            check(RefCEOSkill::TableName(), e.value->textLine, "Desc", e.value->Desc);
        for (const auto& e : RefMission::cacheMap)
            check(RefMission::TableName(), e.value->textLine, "Desc", e.value->Desc);
        for (const auto& e : RefResearch::cacheMap) {
            check(RefResearch::TableName(), e.value->textLine, "Name", e.value->Name);
            check(RefResearch::TableName(), e.value->textLine, "Desc", e.value->Desc);
        }
        for (const auto& e : RefShop::cacheMap) check(RefShop::TableName(), e.value->textLine, "Desc", e.value->Desc);
        for (const auto& e : RefTipGift::cacheMap)
            check(RefTipGift::TableName(), e.value->textLine, "Desc", e.value->Desc);
    }

private:
    // Held by reference, so the capture must outlive the Checker; RunDataCheck declares it first
    // for that reason.
    RefDataDiag::Capture& m_capture;
};

// Gives the resolved path of the table file for the message. When the name is refused or no file
// is found, the resource name with its ending is used, so a problem about a missing file can still
// name it.
std::string FileOf(const std::string& table) {
    const std::string resource = "refdata/" + table;
    if (platform::AssetRoot::RefusalReason(resource).empty())
        if (auto path = platform::AssetRoot::Resolve(resource, ".tsv")) return path->string();
    return resource + ".tsv";
}

}  // namespace

int RunDataCheck(std::ostream& out) {
    // Records left from an earlier load would hide missing rows and spoil the counts.
    RefDataMgr::ClearAll();
    std::vector<RefDataProblem> problems;
    size_t rows = 0;
    {
        RefDataDiag::Capture capture;
        LoadAll();
        Checker checker(capture);
        checker.CheckUpgrades();
        checker.CheckLevelCosts();
        checker.CheckShopBoosts();
        checker.CheckCEOSkills();
        checker.CheckTextIds();
        // The list is taken out before the capture goes out of scope, as sorting and printing
        // happen after it.
        problems = capture.Problems();
    }
    // Counts the records held in the caches, so lines the loader rejected are not included.
    rows = RefUnits::cacheMap.size() + RefUpgrade::cacheMap.size() + RefUpgradeLvCost::cacheMap.size() +
           RefTipGift::cacheMap.size() + RefBoost::cacheMap.size() + RefCEO::cacheMap.size() +
           RefCEOSkill::cacheMap.size() + RefMission::cacheMap.size() + RefResearch::cacheMap.size() +
           RefShop::cacheMap.size() + RefLanguage::cacheMap.size();

    // Group by table in load order, then by line; whole-file problems first.
    const auto& order = TableOrder();
    // A table not found in the load order gets order.size() as its rank and is listed last.
    auto rank = [&order](const std::string& table) {
        return static_cast<size_t>(std::find(order.begin(), order.end(), table) - order.begin());
    };
    // The stable sort keeps problems of the same table and line in the order they were reported,
    // so loader messages come before those of the Checker.
    std::stable_sort(problems.begin(), problems.end(), [&rank](const RefDataProblem& a, const RefDataProblem& b) {
        const size_t ra = rank(a.table), rb = rank(b.table);
        if (ra != rb) return ra < rb;
        return a.line < b.line;
    });

    for (const RefDataProblem& p : problems) {
        if (p.line > 0)
            out << FileOf(p.table) << ':' << p.line << ": " << p.message << '\n';
        else
            out << FileOf(p.table) << ": " << p.message << '\n';
    }
    const std::string root = platform::AssetRoot::Root().string();
    if (problems.empty()) {
        out << fmt::format("data check: {0} tables, {1} rows, no problems ({2})\n", order.size(), rows, root);
        return 0;
    }
    out << fmt::format("data check: {0} problem{1} in {2}\n", problems.size(), problems.size() == 1 ? "" : "s", root);
    return 1;
}

}  // namespace game
