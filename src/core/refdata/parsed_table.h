// The intermediate form of a data table: rows in file order, each row its
// trimmed cells by column name, looked up by the line's untrimmed first cell.
// Rows are views into the table's own copy of the text; copies of a
// ParsedTable share it, so rows stay valid while any copy lives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

namespace detail {
struct TableData;
}

class TableRow {
public:
    // The line's identity within the table: its first cell, untrimmed.
    std::string_view FirstCell() const;
    // The line number in the text (after empty lines were dropped).
    int TextLine() const { return m_textLine; }
    // The trimmed cell of the named column; none when the table lacks the column.
    std::optional<std::string_view> Find(std::string_view column) const;
    std::string_view Cell(size_t columnIndex) const;
    size_t CellCount() const;
    const std::vector<std::string>& Columns() const;
    const std::string& TableName() const;

private:
    friend class D2TableMgr;
    TableRow(const detail::TableData* data, uint32_t firstOffset, uint32_t firstLength, int textLine,
             uint32_t cellBegin)
        : m_data(data),
          m_firstOffset(firstOffset),
          m_firstLength(firstLength),
          m_textLine(textLine),
          m_cellBegin(cellBegin) {}

    const detail::TableData* m_data;
    uint32_t m_firstOffset;
    uint32_t m_firstLength;
    int m_textLine;
    uint32_t m_cellBegin;
};

namespace detail {

struct TableData {
    std::string name;
    std::string text;
    std::vector<std::string> columns;
    // Row-major, columns.size() per row: the text offset where each cell ends
    // (its tab or the line end). A cell starts after the previous cell's end,
    // and is trimmed when read. Four bytes a cell keeps big tables cheap.
    std::vector<uint32_t> cellEnds;
    std::vector<TableRow> rows;
    // Open-addressing index by first cell: (hash << 32) | (row + 1), 0 = free.
    // The stored hash spares most key comparisons, which would miss the cache.
    std::vector<uint64_t> slots;

    int ColumnIndex(std::string_view column) const;
    // The row index already stored under `firstCell`, or -1 after reserving
    // its slot for the row about to be appended.
    int64_t FindOrReserve(std::string_view firstCell);
    int64_t Find(std::string_view firstCell) const;
    std::string_view View(uint32_t offset, uint32_t length) const {
        return std::string_view(text.data() + offset, length);
    }
};

}  // namespace detail

class ParsedTable {
public:
    ParsedTable();

    // The name the text came under (used in messages only).
    const std::string& Name() const { return m_data->name; }
    const std::vector<std::string>& Columns() const { return m_data->columns; }
    int ColumnIndex(std::string_view column) const { return m_data->ColumnIndex(column); }

    size_t size() const { return m_data->rows.size(); }
    bool empty() const { return m_data->rows.empty(); }
    const TableRow& operator[](size_t i) const { return m_data->rows[i]; }
    std::vector<TableRow>::const_iterator begin() const { return m_data->rows.begin(); }
    std::vector<TableRow>::const_iterator end() const { return m_data->rows.end(); }

    // The row whose line began with exactly this first cell, or null.
    const TableRow* Find(std::string_view firstCell) const;

private:
    friend class D2TableMgr;
    explicit ParsedTable(std::shared_ptr<detail::TableData> data) : m_data(std::move(data)) {}
    std::shared_ptr<detail::TableData> m_data;
};

inline std::string_view TableRow::FirstCell() const { return m_data->View(m_firstOffset, m_firstLength); }
inline size_t TableRow::CellCount() const { return m_data->columns.size(); }
inline const std::vector<std::string>& TableRow::Columns() const { return m_data->columns; }
inline const std::string& TableRow::TableName() const { return m_data->name; }

}  // namespace game
