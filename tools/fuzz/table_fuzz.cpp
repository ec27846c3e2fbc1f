// Fuzzes the table parser and the record loader with arbitrary text. The first
// input byte picks the field and content lines (low nibble) and the record type
// (high nibble); the rest is the table text. Checks the parsed-table invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/refdata/d2_table_mgr.h"
#include "core/refdata/ref_tables.h"
#include "platform/log.h"

namespace {

using namespace game;

// Calls abort instead of using assert, so the checks still run in builds that define NDEBUG.
void Require(bool ok) {
    if (!ok) std::abort();
}

// A plain comparison is defined for negative char values, which std::isspace is not.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void CheckTable(const ParsedTable& table) {
    int previousLine = 0;
    for (const TableRow& row : table) {
        // Starting from 0 makes line numbers begin at 1 or later, and the strict comparison
        // rejects two rows from one line.
        Require(row.TextLine() > previousLine);
        previousLine = row.TextLine();
        Require(row.CellCount() == table.Columns().size());
        // Compares addresses, so of two rows sharing a first cell at least one would fail here.
        Require(table.Find(row.FirstCell()) == &row);  // first cells are unique and indexed
        Require(row.FirstCell().find('\t') == std::string_view::npos);
        Require(row.FirstCell().find('\n') == std::string_view::npos);
        for (size_t i = 0; i < row.CellCount(); ++i) {
            const std::string_view cell = row.Cell(i);
            // front() and back() are undefined on an empty view.
            if (cell.empty()) continue;
            Require(!IsSpace(cell.front()) && !IsSpace(cell.back()));
            Require(cell.find('\t') == std::string_view::npos && cell.find('\n') == std::string_view::npos);
        }
    }
}

template <typename R>
void Load(const ParsedTable& table) {
    D2TableMgr::LoadByTable(R::cacheMap, table);
    for (const auto& entry : R::cacheMap) Require(entry.value != nullptr);
    Require(RefBase::lineValue == nullptr);
    // The map is static and outlives this input; clearing it keeps records out of the next run.
    R::cacheMap.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const int fieldLine = 1 + (selector & 3);
    const int contentLine = 1 + ((selector >> 2) & 3);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const ParsedTable table = D2TableMgr::LoadTableByText("fuzz", text, fieldLine, contentLine);
    CheckTable(table);

    // High nibbles 13 to 15 wrap to cases 0 to 2, and 12 reaches the default.
    switch ((selector >> 4) % 13) {
        case 0: Load<RefUnits>(table); break;
        case 1: Load<RefUpgrade>(table); break;
        case 2: Load<RefUpgradeLvCost>(table); break;
        case 3: Load<RefBoost>(table); break;
        case 4: Load<RefCEO>(table); break;
        case 5: Load<RefCEOSkill>(table); break;
        case 6: Load<RefMission>(table); break;
        case 7: Load<RefResearch>(table); break;
        case 8: Load<RefShop>(table); break;
        case 9: Load<RefTipGift>(table); break;
        case 10: Load<RefLanguage>(table); break;
        case 11: Load<RefSign>(table); break;
        default: Load<RefTask>(table); break;
    }
    platform::Log::ClearCaptured();
    return 0;
}
