/*
 * Turns the cells of one table row into typed values for the record types. LoadByLine has to run
 * first, because it sets the static lineValue that all records share and through which Cell finds
 * a column. Missing columns and unknown bool texts are reported as errors, unparsable numbers are
 * noted only for a capture, and the getter then returns zero, false or an empty string, so reading
 * goes on.
 */
#include "core/refdata/ref_base.h"

#include "core/refdata/ref_data_diag.h"
#include "platform/number_text.h"

namespace game {
void RefBase::LoadByLine(const TableRow& row, int lineNumber) {
    // Only the address is kept, so the row must outlive the reads; it stays set after the return
    // until the next row or ClearData.
    lineValue = &row;
    line = lineNumber;
    textLine = row.TextLine();
}

std::string RefBase::TableNameOf(std::string_view typeName) {
    // The first three characters go whatever they are, and a name of three or fewer gives an empty
    // string: RefCEO becomes ceo.
    std::string name(typeName.size() > 3 ? typeName.substr(3) : std::string_view{});
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

void RefBase::ReportError(std::string message) const {
    // With no current row, the name comes from the record type and the line from its last
    // LoadByLine.
    const std::string table = lineValue ? lineValue->TableName() : TableNameOf(RefTypeName());
    RefDataDiag::Error(table, lineValue ? lineValue->TextLine() : textLine, std::move(message));
}

void RefBase::ReportColumnError(std::string_view key, std::string_view cellText) const {
    ReportError(fmt::format("表\"{0}\"：第{1}行第{2}列数据填写错误: {3}", RefTypeName(), line, key, cellText));
}

void RefBase::NoteNotNumber(std::string_view key, std::string_view cellText) const {
    // Saves building a text that Silent would drop.
    if (!RefDataDiag::Capturing()) return;
    const std::string table = lineValue ? lineValue->TableName() : TableNameOf(RefTypeName());
    RefDataDiag::Silent(table, lineValue ? lineValue->TextLine() : textLine,
                        fmt::format("column {0}: \"{1}\" is not a number, read as 0", key, cellText));
}

std::optional<std::string_view> RefBase::Cell(std::string_view key) const {
    std::optional<std::string_view> cell = lineValue ? lineValue->Find(key) : std::nullopt;
    if (!cell) ReportColumnError(key, "");
    return cell;
}

int RefBase::GetInt(std::string_view key) const {
    std::optional<std::string_view> cell = Cell(key);
    if (!cell || cell->empty()) return 0;
    int value = 0;
    if (!platform::ParseInt(*cell, value)) {
        NoteNotNumber(key, *cell);
        return 0;
    }
    return value;
}

float RefBase::GetFloat(std::string_view key) const {
    std::optional<std::string_view> cell = Cell(key);
    if (!cell || cell->empty()) return 0.f;
    float value = 0.f;
    if (!platform::ParseFloat(*cell, value)) {
        NoteNotNumber(key, *cell);
        return 0.f;
    }
    return value;
}

double RefBase::GetDouble(std::string_view key) const {
    std::optional<std::string_view> cell = Cell(key);
    if (!cell || cell->empty()) return 0.0;
    double value = 0.0;
    if (!platform::ParseDouble(*cell, value)) {
        NoteNotNumber(key, *cell);
        return 0.0;
    }
    return value;
}

bool RefBase::GetBool(std::string_view key) const {
    std::optional<std::string_view> cell = Cell(key);
    if (!cell || cell->empty()) return false;
    if (detail::EqualsIgnoreCase(*cell, "true")) return true;
    if (detail::EqualsIgnoreCase(*cell, "false")) return false;
    // Other text, such as 1, is a logged error, unlike an unparsable number.
    ReportColumnError(key, *cell);
    return false;
}

std::string RefBase::GetString(std::string_view key) const {
    std::optional<std::string_view> cell = Cell(key);
    return cell ? std::string(*cell) : std::string();
}

}  // namespace game
