/*
 * Lets the console and tests look at windows and press their buttons by name and path.
 * FindWindowNode does the lookup for the subtree dump, the screen point and the click, and
 * supplies the reason when it fails; DescribeWindows walks the manager's list itself. Both read
 * allList directly instead of calling GetWindow, so asking about a window does not create it.
 */
#include "ui/framework/window_debug.h"

#include <fmt/format.h>

#include "platform/scene/node.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_space.h"
#include "ui/framework/window_info.h"
#include "ui/framework/window_mgr.h"

namespace game {
namespace {

// Writes a parent before its children, two spaces per level: a plain button btnClose at depth 2
// gives four spaces and "btnClose [button]". Hidden nodes are listed too, with their children.
void Describe(const platform::Node& node, int depth, std::string& out) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += node.Name();
    if (!node.ActiveSelf()) line += " (hidden)";
    if (auto* text = node.GetComponent<platform::Text>()) line += fmt::format(" text=\"{}\"", text->GetText());
    if (auto* button = node.GetComponent<platform::Button>())
        line += button->IsInteractable() ? " [button]" : " [button, not interactable]";
    if (auto* image = node.GetComponent<platform::Image>(); image && !image->Sprite().empty())
        line += " sprite=" + image->Sprite();
    out += line + "\n";
    for (size_t i = 0; i < node.ChildCount(); ++i) Describe(*node.Child(i), depth + 1, out);
}

}  // namespace

std::vector<std::string> DescribeWindows() {
    std::vector<std::string> lines;
    WindowMgr& mgr = WindowMgr::Instance();
    for (const auto& [name, window] : mgr.AllList()) {
        // GetWindow keeps a null entry for a window it could not make.
        if (!window) {
            lines.push_back(name + " missing");
            continue;
        }
        const WindowInfo& info = window->windowInfo();
        // The node stays active until the closing animation ends, so a window that is not open but
        // still active is reported as closing.
        const char* state = window->hasOpen ? "open" : (window->GetNode()->ActiveSelf() ? "closing" : "hidden");
        lines.push_back(fmt::format("{} {} {} group {}", name, state, EnumName(info.windowType), info.group));
    }
    return lines;
}

// An unknown name and a null entry give the same reason. `error` is written only on failure, so a
// caller's earlier text stays after a success.
platform::Node* FindWindowNode(const std::string& window, const std::string& path, std::string* error) {
    WindowMgr& mgr = WindowMgr::Instance();
    auto it = mgr.AllList().find(window);
    BaseWindow* w = it == mgr.AllList().end() ? nullptr : it->second;
    if (!w) {
        if (error) *error = "no window " + window;
        return nullptr;
    }
    platform::Node* node = path.empty() ? w->GetNode() : w->GetNode()->Find(path);
    if (!node && error) *error = "no node " + path + " in " + window;
    return node;
}

std::string DescribeWindowNode(const std::string& window, const std::string& path) {
    std::string error;
    platform::Node* node = FindWindowNode(window, path, &error);
    if (!node) return error + "\n";
    std::string out;
    Describe(*node, 0, out);
    return out;
}

std::optional<glm::vec2> WindowControlScreenPoint(const std::string& window, const std::string& path,
                                                  std::string* error) {
    platform::Node* node = FindWindowNode(window, path, error);
    if (!node) return std::nullopt;
    auto* rect = node->GetComponent<platform::RectTransform>();
    if (!rect) {
        if (error) *error = "no UI rect at " + path + " in " + window;
        return std::nullopt;
    }
    return platform::ScreenRect(*rect).Center();
}

// After the lookup two more things can fail, each with its own reason: the node has no Button, or
// Click returns false.
bool ClickWindowControl(const std::string& window, const std::string& path, std::string* error) {
    platform::Node* node = FindWindowNode(window, path, error);
    if (!node) return false;
    auto* button = node->GetComponent<platform::Button>();
    if (!button) {
        if (error) *error = "no button at " + path + " in " + window;
        return false;
    }
    if (!button->Click()) {
        if (error) *error = "the button " + path + " in " + window + " is not interactable";
        return false;
    }
    return true;
}

}  // namespace game
