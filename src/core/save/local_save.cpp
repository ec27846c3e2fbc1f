/*
 * Stores and reads typed values through the platform's key-value store, keeping no copy of its
 * own. Each typed read first passes through ReportOtherType, which logs and deletes an entry of
 * the wrong type, and then asks the store with the caller's default. Bools travel as ints, and
 * doubles and longs as strings, so that check covers them too.
 */
#include "core/save/local_save.h"

#include <fmt/format.h>

#include <cfenv>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/number_text.h"

namespace game {
namespace {
platform::KeyValueStore& Store() { return platform::Engine::Current().Store(); }

// A key that holds another type than the one asked for reads as the default,
// as a missing key does; unlike a missing key it says so.
void ReportOtherType(const std::string& key, platform::KvType wanted, const std::string& defaultText) {
    const auto held = Store().TypeOf(key);
    if (!held || *held == wanted) return;
    platform::Log::Error(fmt::format("Saved {} holds a {} value, not {}; using {} and removing the entry", key,
                                     platform::KvTypeName(*held), platform::KvTypeName(wanted), defaultText));
    // The entry goes before the getter's own read, which then finds no key and yields the default.
    // It also means one bad entry is reported once, not on each read.
    Store().DeleteKey(key);
}
}  // namespace

void LocalSave::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
int LocalSave::GetInt(const std::string& key, int defaultValue) {
    ReportOtherType(key, platform::KvType::Int, std::to_string(defaultValue));
    return Store().GetInt(key, defaultValue);
}
void LocalSave::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
float LocalSave::GetFloat(const std::string& key, float defaultValue) {
    ReportOtherType(key, platform::KvType::Float, platform::FormatFloat(defaultValue));
    return Store().GetFloat(key, defaultValue);
}
void LocalSave::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
std::string LocalSave::GetString(const std::string& key, const std::string& defaultValue) {
    ReportOtherType(key, platform::KvType::String, "\"" + defaultValue + "\"");
    return Store().GetString(key, defaultValue);
}
void LocalSave::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }
bool LocalSave::GetBool(const std::string& key, bool defaultValue) { return GetInt(key, defaultValue ? 1 : 0) == 1; }
bool LocalSave::HasKey(const std::string& key) { return Store().HasKey(key); }
void LocalSave::SaveAll() { Store().Flush(); }
void LocalSave::DeleteAll() { Store().DeleteAll(); }

std::string LocalSave::EncodeDouble(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // nearbyint in the default rounding mode sends halves to the even neighbour.
    double r = std::nearbyint(value);
    // Catches -0.0 as well as small values that round to zero, so -0.4 gives "0" and not "-0".
    if (r == 0) return "0";
    const bool negative = r < 0;
    double a = std::fabs(r);
    std::string out = negative ? "-" : "";
    // A whole number below 1e15 has at most 15 digits, so it can be written in full.
    if (a < 1e15) {
        out += fmt::format("{:.0f}", a);
        return out;
    }
    // 15 significant digits, then zeros up to the magnitude.
    std::string sci = fmt::format("{:.14e}", a);  // d.dddddddddddddde+XX
    size_t e = sci.find('e');
    int exponent = std::stoi(sci.substr(e + 1));
    std::string digits;
    // Dropping the point leaves 15 digits, and the exponent tells how many the number needs.
    // 1234567890123456 becomes 1.23456789012346e+15, so one zero is added: "1234567890123460".
    for (size_t i = 0; i < e; ++i)
        if (sci[i] != '.') digits.push_back(sci[i]);
    while (static_cast<int>(digits.size()) < exponent + 1) digits.push_back('0');
    out += digits;
    return out;
}

void LocalSave::SetDouble(const std::string& key, double value) { SetString(key, EncodeDouble(value)); }

// The default is text because it goes through the same parse as a stored value.
double LocalSave::GetDouble(const std::string& key, const std::string& defaultText) {
    double v = 0;
    Util::TryDoubleParse(GetString(key, defaultText), v);
    return v;
}

void LocalSave::SetLong(const std::string& key, int64_t value) { SetString(key, std::to_string(value)); }

// The default covers a missing key or an entry of another type. Text that is stored but does not
// parse gives 0 instead, with an error line.
int64_t LocalSave::GetLong(const std::string& key, int64_t defaultValue) {
    const std::string text = GetString(key, std::to_string(defaultValue));
    int64_t v = 0;
    if (!platform::ParseInt64(text, v)) {
        platform::Log::Error(text + " Error:Input string was not in a correct format.");
        return 0;
    }
    return v;
}

bool Util::TryDoubleParse(const std::string& text, double& value) {
    if (platform::ParseDouble(text, value)) return true;
    value = 0;
    platform::Log::Error(text + " Error:Input string was not in a correct format.");
    return false;
}

}  // namespace game
