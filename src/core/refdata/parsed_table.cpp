/*
 * Looks up columns, rows and cells in a parsed table. Rows are found through a hash index with
 * open addressing, kept in slots and filled by FindOrReserve while the table is being parsed.
 * Cells are cut from the shared text when asked for, so the returned views last only as long as
 * the table data.
 */
#include "core/refdata/parsed_table.h"

#include <functional>

namespace game {
namespace detail {

int TableData::ColumnIndex(std::string_view column) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == column) return static_cast<int>(i);
    return -1;
}

namespace {
// Cut to 32 bits so the hash fits in the upper half of a slot.
inline uint64_t HashOf(std::string_view text) { return std::hash<std::string_view>{}(text) & 0xffffffffu; }
}  // namespace

// A slot holds the hash in its upper half and the row number plus one in its lower half, so 0 can
// mean free even for row 0. The probe ends because at least half the slots stay free.
int64_t TableData::Find(std::string_view firstCell) const {
    if (slots.empty()) return -1;
    const size_t mask = slots.size() - 1;
    const uint64_t hash = HashOf(firstCell);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint64_t slot = slots[i];
        if (slot == 0) return -1;
        const size_t row = static_cast<size_t>(slot & 0xffffffffu) - 1;
        if ((slot >> 32) == hash && rows[row].FirstCell() == firstCell) return static_cast<int64_t>(row);
    }
}

int64_t TableData::FindOrReserve(std::string_view firstCell) {
    // Keep the load at or below one half so probes stay short.
    if ((rows.size() + 1) * 2 > slots.size()) {
        // Capacity stays a power of two, which the mask needs. With room reserved for 1000 rows it
        // doubles from 64 to 2048.
        size_t capacity = slots.empty() ? 64 : slots.size() * 2;
        while (capacity < rows.capacity() * 2) capacity *= 2;  // sized once when rows were reserved
        std::vector<uint64_t> grown(capacity, 0);
        const size_t mask = grown.size() - 1;
        for (uint64_t slot : slots) {
            if (slot == 0) continue;
            // Stored hashes are enough to move the entries; their keys are already known to
            // differ.
            size_t i = (slot >> 32) & mask;
            while (grown[i] != 0) i = (i + 1) & mask;
            grown[i] = slot;
        }
        slots.swap(grown);
    }
    const size_t mask = slots.size() - 1;
    const uint64_t hash = HashOf(firstCell);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint64_t slot = slots[i];
        if (slot == 0) {
            // Names a row that does not exist yet: the caller must append it next, or later
            // lookups would read past the rows.
            slots[i] = (hash << 32) | static_cast<uint64_t>(rows.size() + 1);
            return -1;
        }
        const size_t row = static_cast<size_t>(slot & 0xffffffffu) - 1;
        if ((slot >> 32) == hash && rows[row].FirstCell() == firstCell) return static_cast<int64_t>(row);
    }
}

}  // namespace detail

namespace {
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
}  // namespace

// The index must be below the column count, as it is not checked. A cell starts one past the
// previous end, which skips the tab.
std::string_view TableRow::Cell(size_t columnIndex) const {
    const uint32_t* ends = m_data->cellEnds.data() + m_cellBegin;
    uint32_t begin = columnIndex == 0 ? m_firstOffset : ends[columnIndex - 1] + 1;
    uint32_t end = ends[columnIndex];
    if (begin >= end) return {};  // a missing cell of a short line, or an empty one
    const char* text = m_data->text.data();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return std::string_view(text + begin, end - begin);
}

// No value means the column does not exist; an empty view means the cell is empty or missing.
std::optional<std::string_view> TableRow::Find(std::string_view column) const {
    const int i = m_data->ColumnIndex(column);
    if (i < 0) return std::nullopt;
    return Cell(static_cast<size_t>(i));
}

// An empty table still owns a TableData, so lookups need no null test.
ParsedTable::ParsedTable() : m_data(std::make_shared<detail::TableData>()) {}

// Compares with the first cell as written, without trimming, unlike Cell.
const TableRow* ParsedTable::Find(std::string_view firstCell) const {
    const int64_t i = m_data->Find(firstCell);
    return i < 0 ? nullptr : &m_data->rows[static_cast<size_t>(i)];
}

}  // namespace game
