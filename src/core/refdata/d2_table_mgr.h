// The table parser. LoadTableByText turns tab-separated text (line 1 free
// text, line fieldLine the column names, content from line contentLine) into
// a ParsedTable; LoadByTable turns every row into a record of the cache's type.
//   ParsedTable t = D2TableMgr::LoadTable(asset, 2, 3);
//   D2TableMgr::LoadByTable(RefUpgrade::cacheMap, t);
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "core/refdata/parsed_table.h"
#include "core/refdata/ref_base.h"
#include "core/refdata/ref_cache.h"
#include "core/refdata/ref_data_diag.h"
#include "platform/assets/text_asset.h"
#include "platform/log.h"
#include "platform/number_text.h"

namespace game {

class D2TableMgr {
public:
    // With no resource, an empty table.
    static ParsedTable LoadTable(const platform::TextAsset* resource, int fieldLine, int contentLine);
    // `tableName` only names the table in messages.
    static ParsedTable LoadTableByText(std::string_view tableName, std::string text, int fieldLine, int contentLine);

    // Every row becomes a record stored under its key column (a later row with
    // the same key replaces the earlier one). Always true.
    template <typename K, typename R>
    static bool LoadByTable(RefCache<K, R>& cacheMap, const ParsedTable& table) {
        const std::string name = R::TableName();
        const std::string& source = table.Name().empty() ? name : table.Name();
        int line = 3;
        for (const TableRow& row : table) {
            try {
                auto record = std::make_unique<R>();
                const std::optional<std::string_view> keyText = row.Find(record->GetFirstKeyName());
                K key = ConvertKey<K>(keyText);
                record->LoadByLine(row, line);
                RefBase::ClearData();
                cacheMap.Set(std::move(key), std::move(record));
            } catch (const std::exception& e) {
                RefBase::ClearData();
                RefDataDiag::Error(source, row.TextLine(), e.what());
                RefDataDiag::Error(source, row.TextLine(),
                                   fmt::format("{0}表第{1}行解析错误 字段填写错误或是枚举不存在或是存在空行", name, line));
            }
            ++line;
        }
        platform::Log::Info(fmt::format("LoadTable:<{0}> end !!! cnt:{1}", name, cacheMap.size()));
        return true;
    }

private:
    template <typename K>
    static K ConvertKey(const std::optional<std::string_view>& text) {
        if constexpr (std::is_same_v<K, std::string>) {
            return text ? std::string(*text) : std::string();
        } else if constexpr (std::is_enum_v<K>) {
            if (!text) return static_cast<K>(0);
            return ParseEnum<K>(*text, true).value_or(static_cast<K>(0));
        } else {
            int value = 0;
            if (!text || !platform::ParseInt(*text, value)) return K{0};
            return static_cast<K>(value);
        }
    }
};

}  // namespace game
