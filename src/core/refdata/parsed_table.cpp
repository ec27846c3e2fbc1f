#include "core/refdata/parsed_table.h"

#include <functional>

namespace game {
namespace detail {

int TableData::ColumnIndex(std::string_view column) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == column) return static_cast<int>(i);
    return -1;
}

int64_t TableData::Find(std::string_view firstCell) const {
    if (slots.empty()) return -1;
    const size_t mask = slots.size() - 1;
    for (size_t i = std::hash<std::string_view>{}(firstCell) & mask;; i = (i + 1) & mask) {
        const uint32_t slot = slots[i];
        if (slot == 0) return -1;
        if (rows[slot - 1].FirstCell() == firstCell) return slot - 1;
    }
}

int64_t TableData::FindOrReserve(std::string_view firstCell) {
    // Keep the load at or below one half so probes stay short.
    if ((rows.size() + 1) * 2 > slots.size()) {
        std::vector<uint32_t> grown(slots.empty() ? 64 : slots.size() * 2, 0);
        const size_t mask = grown.size() - 1;
        for (size_t r = 0; r < rows.size(); ++r) {
            size_t i = std::hash<std::string_view>{}(rows[r].FirstCell()) & mask;
            while (grown[i] != 0) i = (i + 1) & mask;
            grown[i] = static_cast<uint32_t>(r + 1);
        }
        slots.swap(grown);
    }
    const size_t mask = slots.size() - 1;
    for (size_t i = std::hash<std::string_view>{}(firstCell) & mask;; i = (i + 1) & mask) {
        const uint32_t slot = slots[i];
        if (slot == 0) {
            slots[i] = static_cast<uint32_t>(rows.size() + 1);
            return -1;
        }
        if (rows[slot - 1].FirstCell() == firstCell) return slot - 1;
    }
}

}  // namespace detail

std::optional<std::string_view> TableRow::Find(std::string_view column) const {
    const int i = m_data->ColumnIndex(column);
    if (i < 0) return std::nullopt;
    return Cell(static_cast<size_t>(i));
}

ParsedTable::ParsedTable() : m_data(std::make_shared<detail::TableData>()) {}

const TableRow* ParsedTable::Find(std::string_view firstCell) const {
    const int64_t i = m_data->Find(firstCell);
    return i < 0 ? nullptr : &m_data->rows[static_cast<size_t>(i)];
}

}  // namespace game
