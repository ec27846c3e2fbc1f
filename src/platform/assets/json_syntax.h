// The first syntax error of a JSON text, as the parser words it (line and
// column included, the library's "[json.exception...]" tag dropped). Found
// without exceptions, which the browser build may not have.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Empty when the parser gives no message.
std::string JsonSyntaxError(std::string_view text);

}  // namespace platform
