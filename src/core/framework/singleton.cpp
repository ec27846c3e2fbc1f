#include "core/framework/singleton.h"

#include <vector>

namespace game {
namespace {
std::vector<std::function<void()>>& Destroyers() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void SingletonRegistry::Add(std::function<void()> destroyer) { Destroyers().push_back(std::move(destroyer)); }

void SingletonRegistry::ResetAll() {
    auto& list = Destroyers();
    // A destructor may touch another singleton and re-create it; loop until quiet.
    while (!list.empty()) {
        auto destroyer = std::move(list.back());
        list.pop_back();
        destroyer();
    }
}

}  // namespace game
