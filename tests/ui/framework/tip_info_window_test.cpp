/*
 * Exercises the shared base of tip windows through a small probe class and a JSON template.
 * Fetching the instance creates the window and looks up its controls, opening refreshes it and
 * binds the buttons, and closing unbinds them and recycles the tip record it holds. One test runs
 * this cycle twice to catch doubled handlers or a record given back twice. The other runs it with
 * no controls at all.
 */
#include "ui/framework/tip_info_window.h"

#include <gtest/gtest.h>

#include "ui/framework/window_fixture.h"

namespace game {
namespace {

// Stands in for a tip record and counts how often it is given back.
struct FakeTip {
    int recycled = 0;
    void Recycle() { ++recycled; }
};

// The class passes itself as the first template argument, so the base can offer a typed
// Instance(). The overrides count calls and do nothing else, so a click on close leaves the window
// open.
class GiftProbe : public TipInfoWindow<GiftProbe, FakeTip> {
public:
    int refreshes = 0, closeClicks = 0, okClicks = 0;
    void Refresh() override { ++refreshes; }
    void OnCloseClick() override { ++closeClicks; }
    void OnOKClick() override { ++okClicks; }
};

// The node names and nesting matter: controls are looked up by path, such as Root/BG/btnClose, and
// a renamed node would leave its pointer null.
const char* kGiftTemplate = R"({
  "components": [{"type": "GiftProbe"}, {"type": "WindowInfo", "fields": {"windowType": "Modal"}}],
  "children": [{"name": "Root", "children": [{"name": "BG", "components": [{"type": "RectTransform"}], "children": [
    {"name": "btnClose", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "btnOK", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]
})";

class TipInfoWindowTest : public window_testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The template names the probe by this string, so the type must be registered and the text
        // in place before the first Instance() call.
        platform::ComponentRegistry::Global().Register<GiftProbe>("GiftProbe");
        files["ui/Win_GiftProbe"] = kGiftTemplate;
    }
};

TEST_F(TipInfoWindowTest, ControlsAreFoundOnceButtonsWorkOnlyWhileOpenAndClosingGivesTheTipBack) {
    GiftProbe* gift = GiftProbe::Instance();
    ASSERT_NE(gift, nullptr);
    EXPECT_NE(gift->btnClose, nullptr);
    EXPECT_NE(gift->btnOK, nullptr);
    EXPECT_NE(gift->txtTitle, nullptr);
    EXPECT_NE(gift->txtBtn, nullptr);
    EXPECT_NE(gift->imgIcon, nullptr);
    EXPECT_EQ(ErrorCount(), 0);

    FakeTip tip;
    // The window holds a bare pointer to this local, so it has to be closed before the test
    // returns.
    gift->tipInfo = &tip;
    Mgr().OpenWindow<GiftProbe>();
    // A count of exactly 1 also shows that creating the window did not refresh it.
    EXPECT_EQ(gift->refreshes, 1) << "opening refreshes";
    gift->btnOK->Click();
    gift->btnClose->Click();
    EXPECT_EQ(gift->okClicks, 1);
    EXPECT_EQ(gift->closeClicks, 1);

    Mgr().CloseWindow<GiftProbe>();
    EXPECT_EQ(tip.recycled, 1);
    // Clearing the pointer is what keeps a later close from recycling the same record again.
    EXPECT_EQ(gift->tipInfo, nullptr);
    EXPECT_EQ(gift->btnOK->ClickHandlerCount(), 0u) << "handlers go with the closing";

    // Opening again binds the buttons once, not twice.
    Mgr().OpenWindow<GiftProbe>();
    gift->btnOK->Click();
    // The count goes from 1 to 2. Handlers left over from the first opening would have made it 3.
    EXPECT_EQ(gift->okClicks, 2);
    Mgr().CloseWindow<GiftProbe>();
    EXPECT_EQ(tip.recycled, 1) << "no tip record held, none given back";
}

TEST_F(TipInfoWindowTest, MissingControlsAreNamedAndSkipped) {
    // Replaces the full template before the window is created, leaving no Root node, so the
    // lookups fail.
    files["ui/Win_GiftProbe"] = R"({"components": [{"type": "GiftProbe"}, {"type": "WindowInfo"}]})";
    GiftProbe* gift = GiftProbe::Instance();
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "GiftProbe: no button at Root/BG/btnClose"));
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "GiftProbe: no image at Root/BG/icon"));
    // Opening and closing must both cope with null buttons, as there is nothing to bind or unbind.
    Mgr().OpenWindow<GiftProbe>();
    Mgr().CloseWindow<GiftProbe>();
    EXPECT_FALSE(gift->GetNode()->ActiveSelf());
}

}  // namespace
}  // namespace game
