// A loaded text resource: its name (the resource name without folder prefix
// or extension, used in messages) and its whole content as bytes.
#pragma once

#include <string>

namespace platform {

struct TextAsset {
    std::string name;
    std::string text;
};

}  // namespace platform
