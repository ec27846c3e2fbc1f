/*
 * Splits tab-separated text into a table in one pass, without copying the cells. The text moves
 * into the shared TableData, and rows keep 32-bit offsets into it. The column line must come
 * before the content, since it fixes how many cell ends a row stores and how much room is
 * reserved. Bad lines are reported and skipped, so the rest of the table still loads.
 */
#include "core/refdata/d2_table_mgr.h"

#include <cstring>
#include <limits>

namespace game {
namespace {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

inline std::string_view Trim(const char* begin, const char* end) {
    while (begin < end && IsSpace(*begin)) ++begin;
    while (end > begin && IsSpace(end[-1])) --end;
    return std::string_view(begin, static_cast<size_t>(end - begin));
}

inline bool IsBlank(const char* begin, const char* end) {
    for (; begin < end; ++begin)
        if (!IsSpace(*begin)) return false;
    return true;
}

inline const char* FindChar(const char* begin, const char* end, char c) {
    const void* p = std::memchr(begin, c, static_cast<size_t>(end - begin));
    return p ? static_cast<const char*>(p) : end;
}

}  // namespace

ParsedTable D2TableMgr::LoadTable(const platform::TextAsset* resource, int fieldLine, int contentLine) {
    if (!resource) return ParsedTable();
    return LoadTableByText(resource->name, resource->text, fieldLine, contentLine);
}

ParsedTable D2TableMgr::LoadTableByText(std::string_view tableName, std::string text, int fieldLine, int contentLine) {
    auto data = std::make_shared<detail::TableData>();
    data->name = std::string(tableName);
    // Cell positions are stored as uint32_t, so text they could not address is refused and the
    // table stays empty.
    if (text.size() >= std::numeric_limits<uint32_t>::max()) {
        RefDataDiag::Error(data->name, 0, fmt::format("ParseTable text too large, name: {0}", data->name));
        return ParsedTable(std::move(data));
    }
    data->text = std::move(text);

    const char* const base = data->text.data();
    const char* const textEnd = base + data->text.size();
    const char* p = base;
    bool haveColumns = false;
    size_t columnCount = 0;
    int n = 0;

    while (p < textEnd) {
        const char* lineEnd = FindChar(p, textEnd, '\n');
        const char* lineBegin = p;
        p = lineEnd + 1;
        // A truly empty line gets no number, but one holding only a carriage return or spaces
        // does. In "a", "", "b" the last line is number 2; with CRLF endings it is number 3.
        if (lineEnd == lineBegin) continue;  // empty pieces are dropped before numbering
        ++n;
        if (IsBlank(lineBegin, lineEnd)) continue;

        if (n == fieldLine) {
            data->columns.clear();
            for (const char* c = lineBegin;;) {
                const char* tab = FindChar(c, lineEnd, '\t');
                std::string_view column = Trim(c, tab);
                if (data->ColumnIndex(column) >= 0)
                    RefDataDiag::Error(data->name, n,
                                       fmt::format("ParseTable duplicate column {0}, name: {1}", column, data->name));
                // A repeated name is still added, so later columns keep their positions; lookups
                // by name find the first one.
                data->columns.emplace_back(column);
                if (tab == lineEnd) break;
                c = tab + 1;
            }
            haveColumns = true;
            columnCount = data->columns.size();
            // Size the row store once: at most one row per remaining line.
            size_t lines = 0;
            for (const char* q = p; q < textEnd; q = FindChar(q, textEnd, '\n') + 1) ++lines;
            // The row index also takes its size from this capacity, so reserving here avoids
            // regrowing it while rows are added.
            data->rows.reserve(lines);
            data->cellEnds.reserve(lines * columnCount);
            continue;
        }
        if (n < contentLine) continue;
        if (!haveColumns) {
            RefDataDiag::Error(data->name, n,
                               fmt::format("ParseTable fieldCnt null(fieldLine: {0}), name: {1}", fieldLine, data->name));
            break;
        }

        const char* firstTab = FindChar(lineBegin, lineEnd, '\t');
        // With several columns, a line without a tab counts as an empty row, even if its one cell
        // has text.
        if (firstTab == lineEnd && columnCount > 1) {
            RefDataDiag::Error(data->name, n, fmt::format("这是一个空行,表:{0} , 行:{1}", data->name, n));
            continue;
        }
        const std::string_view firstCell(lineBegin, static_cast<size_t>(firstTab - lineBegin));
        // A new key reserves an index slot for the next row number, so the row must be pushed
        // below before this is called again.
        const int64_t existing = data->FindOrReserve(firstCell);
        if (existing >= 0) {
            RefDataDiag::Error(data->name, n,
                               fmt::format("ParseTable duplicate key, name: {0}, key: {1}, line: {2} (first at line {3})",
                                           data->name, firstCell, n, data->rows[static_cast<size_t>(existing)].TextLine()));
            continue;
        }

        const uint32_t cellBegin = static_cast<uint32_t>(data->cellEnds.size());
        const uint32_t lineEndOffset = static_cast<uint32_t>(lineEnd - base);
        data->cellEnds.push_back(static_cast<uint32_t>(firstTab - base));
        const char* c = firstTab;
        // Stores exactly columnCount ends per row; extra cells are ignored. For three columns,
        // "7", tab, "ab" at offset 0 gives ends 1, 4, 4, and the third cell would begin at 5, past
        // its end, so it reads as empty.
        for (size_t i = 1; i < columnCount; ++i) {
            if (c == lineEnd) {
                data->cellEnds.push_back(lineEndOffset);  // fewer cells than columns: reads as ""
                continue;
            }
            c = FindChar(c + 1, lineEnd, '\t');
            data->cellEnds.push_back(static_cast<uint32_t>(c - base));
        }
        // The row points back to the heap-held TableData, which stays in place when the shared
        // pointer is moved into the ParsedTable.
        data->rows.push_back(TableRow(data.get(), static_cast<uint32_t>(lineBegin - base),
                                      static_cast<uint32_t>(firstTab - lineBegin), n, cellBegin));
    }
    return ParsedTable(std::move(data));
}

}  // namespace game
