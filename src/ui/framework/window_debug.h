// Text views of the windows for the console and tests: one line per window
// made so far, a window's node subtree with its labels and buttons, and a
// click on a button found by path inside a window.
//   for (auto& line : DescribeWindows()) out << line << "\n";
//   ClickWindowControl("TarnMsgTipWindow", "Root/btnClose");
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class Node;
}

namespace game {

// "MainWindow open Normal group 0", ... sorted by name; a window whose
// template could not be used shows "missing".
std::vector<std::string> DescribeWindows();
// The node at `path` inside the window (empty: its root), or null with a reason in `error`.
platform::Node* FindWindowNode(const std::string& window, const std::string& path, std::string* error = nullptr);
// The subtree at `path`: one line per node, indented, with its activity, label text,
// button and image state. A reason when the window or path is unknown.
std::string DescribeWindowNode(const std::string& window, const std::string& path);
// The screen pixel at the centre of the UI rect at `path` inside the window (for a tap
// through the real input); none, with a reason, when there is no rect there.
std::optional<glm::vec2> WindowControlScreenPoint(const std::string& window, const std::string& path,
                                                  std::string* error = nullptr);
// Clicks the button at `path` inside the window as a real click would.
// False (with a reason in `error`) when there is none or it is not interactable.
bool ClickWindowControl(const std::string& window, const std::string& path, std::string* error = nullptr);

}  // namespace game
