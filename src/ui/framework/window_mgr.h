// Opens, closes and groups the game's windows.
#pragma once

#include <string>
#include <vector>

#include "core/framework/singleton.h"

namespace game {

class WindowMgr : public Singleton<WindowMgr> {
public:
    void OpenWindow(const std::string& name);
    void CloseWindow(const std::string& name);
    void CloseGroupWindow(int group);
    const std::vector<std::string>& OpenList() const { return m_openList; }

private:
    std::vector<std::string> m_openList;
};

}  // namespace game
