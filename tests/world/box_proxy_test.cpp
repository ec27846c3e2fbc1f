/*
 * Checks a box that stores delivered items, using a three-slot grass box on an island built for
 * the test. The box keeps three counts: items in stock, items in view, and items received so far.
 * AddItem raises all three, while a worker's pickup lowers the view first and the stock later. The
 * received count is not lowered by pickups; once it reaches the capacity the box is complete and
 * takes no more until ResetBox.
 */
#include "world/box_proxy.h"

#include <gtest/gtest.h>

#include "core/save/local_save.h"
#include "platform/scene/node.h"
#include "world/world_fixture.h"

namespace game::world_testing {
namespace {

class BoxProxyTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        WorldSpec spec;
        // A single box at the origin with a capacity of 3, on which the counts in the tests rest.
        spec.grassBoxes = {{{0, 0, 0}, 3}};
        island = MakeIsland(spec);
        box = island->grassBoxList[0];
        start = scene().CreateNode("Truck");
        start->SetPosition({30.f, 2.f, 0.f});
    }
    Island* island = nullptr;
    BoxProxy* box = nullptr;
    platform::Node* start = nullptr;
};

TEST_F(BoxProxyTest, ItemsFlyFromTheTruckIntoTheNextSlot) {
    box->AddItem(start, false);
    EXPECT_EQ(box->Number(), 1);
    EXPECT_EQ(box->viewNumber, 1);
    EXPECT_EQ(box->RecordNumber(), 1);
    EXPECT_EQ(LocalSave::GetInt("Island_1_Grass__BoxItemNumber_0", 0), 1);
    platform::Node* slot = box->itemList[0];
    EXPECT_TRUE(slot->ActiveSelf());
    // The slot's own node makes the flight: it starts at the truck while the counts and the save
    // have already changed.
    EXPECT_FLOAT_EQ(slot->Position().x, 30.f);
    Frames(40);
    EXPECT_NEAR(glm::distance(slot->LocalPosition(), box->posList[0]), 0.f, 1e-3f);
}

TEST_F(BoxProxyTest, ADoubleLoadIntoTheLastFreeSlotAddsOneItem) {
    box->SetNumber(2);
    // True asks for two items, but with 2 of 3 slots taken only one fits, and only that one is
    // recorded.
    box->AddItem(start, true);
    EXPECT_EQ(box->Number(), 3);
    EXPECT_TRUE(box->IsMax());
    EXPECT_EQ(box->RecordNumber(), 1) << "SetNumber does not count as received";
    box->AddItem(start, false);
    EXPECT_EQ(box->Number(), 3);
}

TEST_F(BoxProxyTest, ABoxThatReceivedItsCapacityIsCompleteAndStaysSo) {
    box->AddItem(start, true);
    box->AddItem(start, false);
    EXPECT_TRUE(box->IsComplete());
    for (int i = 0; i < 3; ++i) {
        box->RemoveViewItem();
        box->RemoveItem();
    }
    EXPECT_EQ(box->Number(), 0);
    EXPECT_EQ(island->GetGrassBox(), nullptr) << "a drained complete box is not refilled";
    box->ResetBox();
    EXPECT_FALSE(box->IsComplete());
    EXPECT_EQ(island->GetGrassBox(), box);
}

TEST_F(BoxProxyTest, AWorkerTakesTheTopItemOutOfViewFirst) {
    box->SetNumber(2);
    EXPECT_EQ(box->GetCurItem(), box->itemList[1]);
    box->RemoveViewItem();
    EXPECT_EQ(box->viewNumber, 1);
    // The item has left the view but stays in stock until RemoveItem, so ItemBack can still show
    // it again.
    EXPECT_EQ(box->Number(), 2);
    EXPECT_FALSE(box->itemList[1]->ActiveSelf());
    box->ItemBack(1);
    EXPECT_TRUE(box->itemList[1]->ActiveSelf());
    box->SetNumber(0);
    EXPECT_EQ(box->GetCurItem(), nullptr);
}

TEST_F(BoxProxyTest, ASavedNumberAboveTheCapacityIsClampedAndWrittenBack) {
    LocalSave::SetInt("Island_2_Brick__BoxItemNumber_4", 9);
    LocalSave::SetInt("Island_2_Brick__BoxRecordNumber_4", 2);
    // Loads the counts saved under this island, type and index, so the save has to be written
    // first.
    box->SetIsland(2, 4, BoxType::Brick);
    EXPECT_EQ(box->Number(), 3);
    EXPECT_EQ(LocalSave::GetInt("Island_2_Brick__BoxItemNumber_4", 0), 3);
    EXPECT_EQ(box->RecordNumber(), 2);
    EXPECT_FALSE(box->IsComplete());
    // After a restart with every item taken, the box takes loads until its record is full.
    box->SetNumber(0);
    EXPECT_FALSE(box->IsMax());
    // The record goes from 2 to 3 and completes the box, though it holds a single item.
    box->AddItem(start, false);
    EXPECT_TRUE(box->IsComplete());
}

}  // namespace
}  // namespace game::world_testing
