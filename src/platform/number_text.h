// Number text that never depends on the machine's locale: "." is the decimal
// point, "," a group separator that parsing skips.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Whole text must be a number (surrounding blanks allowed). Group separators
// "," are accepted in the integer part; an exponent is accepted.
bool ParseDouble(std::string_view text, double& out);
bool ParseInt(std::string_view text, int& out);
bool ParseInt64(std::string_view text, int64_t& out);
bool ParseFloat(std::string_view text, float& out);

// Shortest text that reads back to the same value ("0.1", "1234", "1e+300").
std::string FormatDouble(double value);
std::string FormatFloat(float value);

}  // namespace platform
