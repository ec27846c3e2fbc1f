// A headless engine (its input system fed by its scripted feeder) with small
// builders for canvases, rects and images.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/camera/screen.h"
#include "platform/input/headless_input_feeder.h"
#include "platform/input/input_system.h"
#include "platform/scene/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_measurer.h"
#include "support/engine_fixture.h"

namespace platform::ui_testing {

class UiTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(750, 1334);
        input = &engine->Input();
        feeder = engine->HeadlessInput();
        ASSERT_NE(feeder, nullptr);
    }
    void TearDown() override {
        Screen::Reset();
        TextMeasurer::SetActive(nullptr);
        EngineTest::TearDown();
    }

    // The engine's frame: input and UI events first, then the scene.
    void Frame(int n = 1) { Frames(n); }

    Node* MakeCanvas(const std::string& name, int sortOrder = 0) {
        Node* node = scene().CreateNode(name);
        node->AddComponent<Canvas>()->SetSortOrder(sortOrder);
        node->AddComponent<RectTransform>();
        return node;
    }
    // A rect centred at `center` (parent-rect units from the anchor point) with centre anchors.
    RectTransform* MakeRect(Node* parent, const std::string& name, glm::vec2 center, glm::vec2 size) {
        Node* node = scene().CreateNode(name, parent);
        auto* rt = node->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(center);
        return rt;
    }
    Image* MakeImage(Node* parent, const std::string& name, glm::vec2 center, glm::vec2 size) {
        RectTransform* rt = MakeRect(parent, name, center, size);
        return rt->GetNode()->AddComponent<Image>();
    }
    // Screen pixel of a point given in canvas units from the centre (overlay, scale 1).
    static glm::vec2 Px(glm::vec2 canvasPoint) { return canvasPoint + glm::vec2(375.f, 667.f); }

    HeadlessInputFeeder* feeder = nullptr;
    InputSystem* input = nullptr;
};

}  // namespace platform::ui_testing
