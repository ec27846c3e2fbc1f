// The short on-screen notice. Until the window framework draws it, the
// requested tips are recorded so that tests and the console can read them.
#pragma once

#include <string>
#include <vector>

namespace game {

class TarnMsgTipWindow {
public:
    static void ShowTip(const std::string& key, const std::vector<std::string>& args = {}) {
        Shown().push_back(key);
        (void)args;
    }
    static void ShowNoAdTip() { ShowTip("No Ad Ready!"); }
    static std::vector<std::string>& Shown() {
        static std::vector<std::string> shown;
        return shown;
    }
};

}  // namespace game
