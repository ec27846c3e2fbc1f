#include "ui/framework/window_mgr.h"

#include <algorithm>

namespace game {

void WindowMgr::OpenWindow(const std::string& name) {
    auto it = std::find(m_openList.begin(), m_openList.end(), name);
    if (it != m_openList.end()) m_openList.erase(it);
    m_openList.push_back(name);
}

void WindowMgr::CloseWindow(const std::string& name) {
    auto it = std::find(m_openList.begin(), m_openList.end(), name);
    if (it != m_openList.end()) m_openList.erase(it);
}

void WindowMgr::CloseGroupWindow(int group) {
    // Every window is in group 0 until the window framework knows their groups.
    if (group == 0) m_openList.clear();
}

}  // namespace game
