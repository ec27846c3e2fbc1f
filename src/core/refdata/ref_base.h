// Base of every table record type. LoadByLine points the static lineValue at
// the row being read; the typed getters read its cells by column name and log
// the loader's exact error texts. RefRecord<Self, Key> adds the per-type static
// cacheMap and GetRef; a record type declares kTypeName and kKeyName:
//   struct RefBoost : RefRecord<RefBoost> { static constexpr std::string_view
//     kTypeName = "RefBoost", kKeyName = "Index"; void LoadByLine(...) override; };
#pragma once

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/framework/enum_names.h"
#include "core/refdata/parsed_table.h"
#include "core/refdata/ref_cache.h"
#include "platform/log.h"
#include "platform/type_name.h"

namespace game {

class RefBase {
public:
    virtual ~RefBase() = default;

    // The row currently being read; null outside LoadByLine.
    static inline const TableRow* lineValue = nullptr;
    static void ClearData() { lineValue = nullptr; }

    // The row counter of the load (starts at 3, counts rows, not text lines).
    int line = 0;
    // The record's line in the table text; the data check reports it.
    int textLine = 0;

    virtual std::string GetFirstKeyName() const { return "refbase"; }
    virtual std::string_view RefTypeName() const { return "RefBase"; }
    // Record types call this first, then read their columns.
    virtual void LoadByLine(const TableRow& row, int lineNumber);

    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    // GetString, then a number parse; a cell that does not parse gives 0, no message.
    double GetDouble(std::string_view key) const;

    template <typename E>
    E GetEnum(std::string_view key) const {
        std::optional<std::string_view> cell = Cell(key);
        if (!cell || cell->empty()) return static_cast<E>(0);
        if (std::optional<E> value = ParseEnum<E>(*cell, true)) return *value;
        ReportError(fmt::format("字段名{0}:填写错误 {1}枚举不存在{2}这个值, 将返回一个默认值", key,
                                platform::BareTypeName<E>(), *cell));
        return static_cast<E>(0);
    }

    // "RefUpgradeLvCost" -> "upgradelvcost": the table's resource name.
    static std::string TableNameOf(std::string_view typeName);

protected:
    // The cell of column `key`; none (after the column error) when the table lacks it.
    std::optional<std::string_view> Cell(std::string_view key) const;
    void ReportColumnError(std::string_view key, std::string_view cellText) const;
    void ReportError(std::string message) const;
    void NoteNotNumber(std::string_view key, std::string_view cellText) const;
};

template <typename Self, typename Key = int>
class RefRecord : public RefBase {
public:
    using KeyType = Key;

    static inline RefCache<Key, Self> cacheMap;

    // The record stored under `key`; null after the line "error <type> key:<key>".
    static const Self* GetRef(const Key& key) {
        if (const Self* record = cacheMap.Find(key)) return record;
        platform::Log::Error(fmt::format("error {0} key:{1}", Self::kTypeName, key));
        return nullptr;
    }
    // The same lookup without the error line.
    static const Self* Find(const Key& key) { return cacheMap.Find(key); }

    std::string GetFirstKeyName() const override { return std::string(Self::kKeyName); }
    std::string_view RefTypeName() const override { return Self::kTypeName; }
    static std::string TableName() { return TableNameOf(Self::kTypeName); }
};

}  // namespace game
