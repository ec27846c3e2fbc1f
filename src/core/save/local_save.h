// The game's thin wrapper over the platform key-value store. Every call goes
// straight to the store (write-through). Encodings: bool as int 1/0 (true only
// for 1), doubles as whole-number decimal text, longs as decimal text.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "core/framework/enum_names.h"

namespace game {

class LocalSave {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SetBool(const std::string& key, bool value);
    static bool GetBool(const std::string& key, bool defaultValue);
    static bool HasKey(const std::string& key);
    static void SaveAll();
    static void DeleteAll();

    // Key objects: an enum value's key is its member name.
    template <typename E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    static void SetInt(E key, int value) {
        SetInt(EnumName(key), value);
    }
    template <typename E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    static int GetInt(E key, int defaultValue) {
        return GetInt(EnumName(key), defaultValue);
    }

    // Amounts: rounded half-to-even, plain digits, at most 15 significant digits.
    static void SetDouble(const std::string& key, double value);
    // Reads with Util::TryDoubleParse: an unreadable value gives 0 and an error line.
    static double GetDouble(const std::string& key, const std::string& defaultText = "0");
    static void SetLong(const std::string& key, int64_t value);
    static int64_t GetLong(const std::string& key, int64_t defaultValue = 0);

    // The stored text of an amount: 1234.5 -> "1234", 1235.5 -> "1236", 1.23456789e20 -> "123456789000000000000".
    static std::string EncodeDouble(double value);
};

class Util {
public:
    // "." decimal point, "," group separators allowed. On failure: value = 0, an
    // error line "<text> Error:<reason>", false.
    static bool TryDoubleParse(const std::string& text, double& value);
};

}  // namespace game
