// A headless engine for window tests: the shipped UI templates plus test
// windows given as JSON, a probe window class that records its hooks, and
// the scripted input feeder driving the real UI events each frame.
#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/asset_root.h"
#include "platform/camera/screen.h"
#include "platform/input/headless_input_feeder.h"
#include "platform/input/input_system.h"
#include "platform/scene/node.h"
#include "platform/template/component_registry.h"
#include "ui/screens/screen_components.h"
#include "platform/template/template_library.h"
#include "support/engine_fixture.h"
#include "ui/framework/base_window.h"
#include "ui/framework/ui_root_two_d.h"
#include "ui/framework/window_info.h"
#include "ui/framework/window_mgr.h"

namespace game::window_testing {

// Every hook call of every probe window, "<window>.<hook>", in call order.
inline std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

class ProbeWindow : public BaseWindow {
public:
    void InitCtrl() override { Record("InitCtrl"); }
    void OnPreOpen() override { Record("OnPreOpen"); }
    void OnOpen() override { Record("OnOpen"); }
    void OnPreClose() override { Record("OnPreClose"); }
    void OnClose() override {
        Record("OnClose");
        BaseWindow::OnClose();
    }
    void InitMsg() override { Record("InitMsg"); }
    void ClearMsg() override { Record("ClearMsg"); }
    void CloseWindow() override {
        Record("CloseWindow");
        BaseWindow::CloseWindow();
    }

private:
    void Record(const char* hook) { HookLog().push_back(WindowName() + "." + hook); }
};

class WindowTest : public testing_support::EngineTest {
protected:
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        EngineTest::SetUp();
        HookLog().clear();
        platform::Screen::SetSize(750, 1334);
        platform::TemplateLibrary::Global().SetTextSource([this](const std::string& name) -> std::optional<std::string> {
            if (hidden.count(name)) return std::nullopt;
            if (auto it = files.find(name); it != files.end()) return it->second;
            return platform::AssetRoot::ReadText("templates/" + name, ".json");
        });
        WindowMgr::Instance();  // registers the framework's components
        // The shipped window templates name the screens' own classes.
        RegisterScreenComponents(platform::ComponentRegistry::Global());
        platform::ComponentRegistry::Global().Register<ProbeWindow>("ProbeWindow");
        input = std::make_unique<platform::InputSystem>(&scene());
        input->SetBackend(&feeder);
        platform::InputSystem::SetCurrent(input.get());
    }
    void TearDown() override {
        platform::InputSystem::SetCurrent(nullptr);
        input.reset();
        EngineTest::TearDown();
        platform::TemplateLibrary::Global().SetTextSource({});
        platform::Screen::Reset();
    }

    // Frames the way the game runs them: input and UI events, then the engine (tweens, scene).
    void Frame(int n = 1, float dt = kDt) {
        for (int i = 0; i < n; ++i) {
            input->BeginFrame();
            engine->Step(dt);
            input->EndFrame();
        }
    }
    // Frames until `seconds` of unscaled time have passed since the call.
    void Seconds(double seconds, float dt = kDt) {
        const double until = engine->Time().unscaledTime + seconds - 1e-6;
        while (engine->Time().unscaledTime < until) Frame(1, dt);
    }

    // A probe window template "ui/Win_<name>": full-screen root with the given
    // WindowInfo fields (JSON members) and a 300 x 300 content image "Root/panel" in the middle.
    void AddWindow(const std::string& name, const std::string& infoFields = "") {
        files["ui/Win_" + name] = fmt::format(R"({{
          "layer": 5,
          "components": [
            {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}}},
            {{"type": "ProbeWindow"}},
            {{"type": "WindowInfo", "fields": {{{}}}}}],
          "children": [{{"name": "Root", "components": [
              {{"type": "RectTransform", "fields": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}}}],
            "children": [{{"name": "panel", "components": [
              {{"type": "RectTransform", "fields": {{"sizeDelta": [300, 300]}}}}, {{"type": "Image"}}]}}]}}]
        }})",
                                              infoFields);
    }

    WindowMgr& Mgr() { return WindowMgr::Instance(); }
    BaseWindow* Win(const std::string& name) { return Mgr().GetWindow(name); }
    platform::Node* Node(const std::string& name) { return Win(name) ? Win(name)->GetNode() : nullptr; }
    platform::Node* Panel(WindowType type) { return UIRootTwoD::Ensure()->PanelOf(type); }
    // Hook calls of one window since the log was last cleared, without the window prefix.
    std::vector<std::string> Hooks(const std::string& window) const {
        std::vector<std::string> out;
        for (const std::string& entry : HookLog())
            if (entry.rfind(window + ".", 0) == 0) out.push_back(entry.substr(window.size() + 1));
        return out;
    }
    int ErrorCount() const { return platform::Log::Count(platform::LogLevel::Error, ""); }

    std::map<std::string, std::string> files;
    std::set<std::string> hidden;  // shipped templates that act as missing
    platform::HeadlessInputFeeder feeder;
    std::unique_ptr<platform::InputSystem> input;
};

// Screen pixel of a point in canvas units from the screen centre (750 x 1334, scale 1).
inline glm::vec2 Px(glm::vec2 canvasPoint) { return canvasPoint + glm::vec2(375.f, 667.f); }

}  // namespace game::window_testing
