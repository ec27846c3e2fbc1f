/*
 * Checks the column of income notices that PlantIncomeProxy keeps under a panel node. SetData
 * opens the panel, each PlantIncomeChange message then adds a notice below the earlier ones, and a
 * notice that has run its time moves from plantIncomeBtnViews to plantIncomeBtnPool for reuse.
 * ClearData closes the panel again and stops further notices. The test drives time by frames, so
 * the order of messages and frame counts decides which notices are alive.
 */
#include "world/plant_income_proxy.h"

#include <gtest/gtest.h>

#include "core/bus/send.h"
#include "core/util/tool_mgr.h"
#include "platform/scene/node.h"
#include "platform/template/component_registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "support/engine_fixture.h"
#include "world/plant_income_btn_view.h"

namespace game {
namespace {

class PlantIncomeProxyTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::RegisterUiComponents(platform::ComponentRegistry::Global());
        panel = scene().CreateNode("Left_income");
        panel->AddComponent<platform::RectTransform>();
        platform::Node* cell = scene().CreateNode("Cell_AddCoin", panel);
        cell->AddComponent<platform::RectTransform>();
        scene().CreateNode("Text", cell)->AddComponent<platform::Text>();
        proxy = std::make_unique<PlantIncomeProxy>(panel);
    }
    void TearDown() override {
        // The proxy works on scene nodes, so it is released while the engine fixture is still up.
        proxy.reset();
        EngineTest::TearDown();
    }
    std::vector<float> ShownY() const {
        std::vector<float> ys;
        for (PlantIncomeBtnView* v : proxy->plantIncomeBtnViews) ys.push_back(v->RtTrans->AnchoredPosition().y);
        return ys;
    }

    platform::Node* panel = nullptr;
    std::unique_ptr<PlantIncomeProxy> proxy;
};

TEST_F(PlantIncomeProxyTest, NoticesStackAndCloseUpAsTheyLeave) {
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(proxy->cellTemplate->ActiveSelf());
    proxy->SetData();
    EXPECT_TRUE(panel->ActiveSelf());
    Send::SendMsg(SendType::PlantIncomeChange, {1000.0});
    Frames(60);
    Send::SendMsg(SendType::PlantIncomeChange, {2000.0});
    Frames(60);
    Send::SendMsg(SendType::PlantIncomeChange, {3000.0});
    // Slots are 50 apart starting at -20, so the third notice (index 2) sits at -20 - 2 * 50 =
    // -120.
    EXPECT_EQ(ShownY(), (std::vector<float>{-20.f, -70.f, -120.f}));
    EXPECT_EQ(proxy->plantIncomeBtnViews[2]->txtIncome->GetText(), ToolMgr::ACNum(3000.0, false, 3));
    Frames(30);
    EXPECT_NEAR(proxy->plantIncomeBtnViews[2]->RtTrans->AnchoredPosition().x, 110.f, 0.5f);

    // At 60 frames a second the first notice is now 60 + 60 + 30 + 40 = 190 frames old, past its
    // 180. The second came 60 frames later and is 170 after the next wait, so two notices remain
    // for the checks that follow.
    Frames(40);  // the first notice has left after 3 s, the others slide up
    ASSERT_EQ(proxy->plantIncomeBtnViews.size(), 2u);
    EXPECT_EQ(proxy->plantIncomeBtnPool.size(), 1u);
    Frames(40);
    EXPECT_NEAR(ShownY()[0], -20.f, 0.5f);
    EXPECT_NEAR(ShownY()[1], -70.f, 0.5f);

    Send::SendMsg(SendType::PlantIncomeChange, {10.0});
    EXPECT_TRUE(proxy->plantIncomeBtnPool.empty()) << "a hidden notice is reused";
    EXPECT_FLOAT_EQ(proxy->plantIncomeBtnViews.back()->RtTrans->AnchoredPosition().y, -120.f);

    proxy->ClearData();
    EXPECT_FALSE(panel->ActiveSelf());
    Send::SendMsg(SendType::PlantIncomeChange, {10.0});
    // ClearData leaves the list as it was: the three are the two survivors and the reused notice.
    EXPECT_EQ(proxy->plantIncomeBtnViews.size(), 3u) << "no notices while the window is closed";
}

}  // namespace
}  // namespace game
