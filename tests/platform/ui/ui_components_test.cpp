/*
 * Builds one window from a JSON template, reads every configured component back through its typed
 * getters, then repeats the same checks on a clone of the live node. Both tests end in
 * ExpectWindow, so a field dropped by template loading or by cloning fails at the same assertion.
 * SetUp registers the component types first, because templates refer to them by type string and
 * the clone call uses the same registry. The shared JSON and ExpectWindow mirror each other, and a
 * value changed in one must change in the other.
 */
#include "platform/ui/ui_components.h"

#include <gtest/gtest.h>

#include "platform/template/component_registry.h"
#include "platform/template/node_clone.h"
#include "platform/template/template_library.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

namespace platform {
namespace {

using ui_testing::UiTest;

// The values serve the checks in ExpectWindow. The position 999, 999 on btnOK is there to be
// overridden, and its RectTransform comes last so that Image, Button and Outline are listed before
// the rect that places them. Zero anchors and a zero pivot make anchoredPosition the offset of the
// lower-left corner. The ScrollRect names its content by a string, which has to be resolved to the
// child node declared further down.
const char* kWindow = R"({
  "name": "Win_Tip",
  "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"type": "CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": false}}
  ],
  "children": [
    {"name": "btnOK", "position": [999, 999, 0], "components": [
      {"type": "Image", "fields": {"sprite": "Atlas/UI/btn_green", "color": "#1AFF0066", "type": "Filled",
                                   "fillMethod": "Horizontal", "fillAmount": 0.25, "material": "UI_Gray"}},
      {"type": "Button", "fields": {"interactable": false}},
      {"type": "Outline", "fields": {"effectColor": [0, 0, 0, 1]}},
      {"type": "RectTransform", "fields": {"anchoredPosition": [20, 30], "anchorMin": [0, 0],
                                           "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 80]}}
    ], "children": [
      {"name": "Text", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Text", "fields": {"text": "OK", "fontSize": 24, "alignment": "MiddleCenter",
                                    "bestFit": true, "minSize": 12, "maxSize": 30, "raycastTarget": false}}
      ]}
    ]},
    {"name": "panel", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [300, 300]}},
      {"type": "ScrollRect", "fields": {"content": "Content", "movementType": "Elastic", "inertia": false}},
      {"type": "GridLayoutGroup", "fields": {"cellSize": [90, 40], "paddingTop": 7, "constraint": "FixedColumnCount",
                                             "constraintCount": 3, "childAlignment": "LowerRight"}}
    ], "children": [
      {"name": "Content", "components": [{"type": "RectTransform"}]}
    ]}
  ]
})";

class UiComponentsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterUiComponents(registry);
        // The library pulls template text through this callback. It answers a single name and
        // returns nullopt for any other, so no template files are read from disk.
        library = std::make_unique<TemplateLibrary>(&registry, [](const std::string& name) -> std::optional<std::string> {
            if (name == "ui/Win_Tip") return std::string(kWindow);
            return std::nullopt;
        });
        canvas = MakeCanvas("UIRoot");
    }
    // Declared before the library, which is given its address, so the registry is destroyed after
    // it.
    ComponentRegistry registry;
    std::unique_ptr<TemplateLibrary> library;
    Node* canvas = nullptr;
};

// An ASSERT in this void helper returns from the helper alone and the calling test runs on. A
// caller that goes on to dereference the window therefore needs its own null check.
void ExpectWindow(Node* win) {
    ASSERT_NE(win, nullptr);
    Node* ok = win->Find("btnOK");
    ASSERT_NE(ok, nullptr);
    auto* image = ok->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Sprite(), "Atlas/UI/btn_green");
    EXPECT_EQ(image->Type(), ImageType::Filled);
    EXPECT_EQ(image->GetFillMethod(), FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_EQ(image->Material(), "UI_Gray");
    // The colour string reads as red, green, blue, alpha in hex: FF is 255, which gives green 1.0,
    // and 66 is 102, which gives alpha 102 / 255 = 0.4.
    EXPECT_NEAR(image->GetColor().g, 1.f, 1e-3f);
    EXPECT_NEAR(image->GetColor().a, 0x66 / 255.f, 1e-3f);
    EXPECT_FALSE(ok->GetComponent<Button>()->Interactable());
    // The template type "Outline" is found as a Shadow component whose style is Outline, so the
    // lookup goes by Shadow.
    EXPECT_EQ(ok->GetComponent<Shadow>()->GetStyle(), Shadow::Style::Outline);

    // The rect's fields, whatever their order, place the node; its own position is overridden.
    auto* rt = ok->GetComponent<RectTransform>();
    EXPECT_EQ(rt->AnchoredPosition(), glm::vec2(20, 30));
    EXPECT_EQ(rt->Size(), glm::vec2(200, 80));
    // Corner 0 is the lower-left one: anchor (0, 0) plus offset (20, 30) with a zero pivot lands
    // at (20, 30).
    EXPECT_NEAR(rt->WorldCorners()[0].x, 20.f, 1e-3f);  // the window fills the 750 x 1334 screen
    EXPECT_NEAR(rt->WorldCorners()[0].y, 30.f, 1e-3f);

    auto* text = win->Find("btnOK/Text")->GetComponent<Text>();
    EXPECT_EQ(text->GetText(), "OK");
    EXPECT_EQ(text->FontSize(), 24);
    EXPECT_EQ(text->Alignment(), TextAnchor::MiddleCenter);
    EXPECT_TRUE(text->BestFit());
    EXPECT_EQ(text->BestFitMinSize(), 12);
    EXPECT_EQ(text->BestFitMaxSize(), 30);
    EXPECT_FALSE(text->RaycastTarget());
    // Anchors from 0 to 1 with a zero sizeDelta stretch the label over its parent, so it takes the
    // button's 200 x 80.
    EXPECT_EQ(text->Rect()->Size(), glm::vec2(200, 80));

    auto* group = win->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_FALSE(group->BlocksRaycasts());

    Node* panel = win->Find("panel");
    auto* scroll = panel->GetComponent<ScrollRect>();
    // The string "Content" must have become a pointer to the child's own RectTransform.
    EXPECT_EQ(scroll->Content(), win->Find("panel/Content")->GetComponent<RectTransform>());
    EXPECT_EQ(scroll->Movement(), ScrollRect::MovementType::Elastic);
    EXPECT_FALSE(scroll->Inertia());
    auto* grid = panel->GetComponent<GridLayoutGroup>();
    EXPECT_EQ(grid->CellSize(), glm::vec2(90, 40));
    EXPECT_FLOAT_EQ(grid->GetPadding().top, 7.f);
    EXPECT_EQ(grid->GetConstraint(), GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(grid->ConstraintCount(), 3);
    EXPECT_EQ(grid->ChildAlignment(), TextAnchor::LowerRight);
}

TEST_F(UiComponentsTest, TemplatesCreateUiComponentsWithTheirFields) {
    Node* win = library->Instantiate("ui/Win_Tip", scene(), canvas);
    ExpectWindow(win);
    // Template problems are logged rather than thrown, so the log is checked too. It holds this
    // test's messages because the engine fixture clears it in SetUp.
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "Template"));
}

TEST_F(UiComponentsTest, CopiesOfLiveNodesKeepEveryField) {
    Node* win = library->Instantiate("ui/Win_Tip", scene(), canvas);
    ASSERT_NE(win, nullptr);
    // The copy goes under the same canvas as the source, so it stretches over the same screen and
    // the world-corner checks hold for it unchanged.
    Node* copy = CloneNode(*win, canvas, registry);
    ExpectWindow(copy);
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "is not registered"));
    // The copy's scroll view scrolls its own content.
    EXPECT_NE(copy->Find("panel")->GetComponent<ScrollRect>()->Content(),
              win->Find("panel")->GetComponent<ScrollRect>()->Content());
}

}  // namespace
}  // namespace platform
