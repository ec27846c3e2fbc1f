/*
 * Keeps a box's counts, writes them to the save and shows the matching slots. Create records the
 * resting pose of the slots once, then SetIsland loads the counts under keys made of island, type
 * and id. The saved count and the view part while an item is carried: RemoveViewItem hides the top
 * one, RemoveItem takes it off the saved count, and ItemBack shows it again.
 */
#include "world/box_proxy.h"

#include <algorithm>

#include "core/save/local_save.h"
#include "platform/engine.h"
#include "platform/nav/rvo.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"

namespace game {

namespace {
constexpr float kFlySeconds = 0.5f;
constexpr float kFlyArc = 5.f;
}  // namespace

void BoxProxy::Awake() { Create(); }

void BoxProxy::Create() {
    // Several entry points call this, so whichever runs first does the work; a second pass would
    // append the slots again and double the capacity.
    if (m_created) return;
    m_created = true;
    platform::Node* node = GetNode();
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        platform::Node* slot = node->Child(i);
        itemList.push_back(slot);
        posList.push_back(slot->LocalPosition());
        eulList.push_back(slot->LocalEulerAngles());
    }
    obstacle = node->GetComponent<platform::RVOSquareObstacle>();
}

int BoxProxy::Capacity() const { return static_cast<int>(itemList.size()); }

std::string BoxProxy::Key(const char* middle) const {
    return "Island_" + std::to_string(IslandID) + "_" + EnumName(boxType) + middle + std::to_string(ID);
}

void BoxProxy::SetNumberValue(int value) {
    m_number = value;
    LocalSave::SetInt(Key("__BoxItemNumber_"), value);
}

void BoxProxy::SetRecordNumber(int value) {
    m_recordNumber = value;
    // Reaching the capacity sets the flag, but a lower value does not clear it.
    if (value >= Capacity()) SetIsComplete(true);
    LocalSave::SetInt(Key("__BoxRecordNumber_"), value);
}

void BoxProxy::SetIsComplete(bool value) {
    m_isComplete = value;
    LocalSave::SetBool(Key("__BoxComplete_"), value);
}

void BoxProxy::ClampCounts() {
    SetNumberValue(std::clamp(m_number, 0, Capacity()));
    viewNumber = std::clamp(viewNumber, 0, Capacity());
}

void BoxProxy::SetIsland(int islandID, int id, BoxType type) {
    // The slots must be known first: with a capacity of 0, ClampCounts would overwrite the saved
    // count with 0.
    Create();
    IslandID = islandID;
    ID = id;
    boxType = type;
    m_number = LocalSave::GetInt(Key("__BoxItemNumber_"), 0);
    m_recordNumber = LocalSave::GetInt(Key("__BoxRecordNumber_"), 0);
    m_isComplete = LocalSave::GetBool(Key("__BoxComplete_"), false);
    viewNumber = m_number;
    // If 8 items were saved and the box has 6 slots, both counts become 6 and the 6 is saved.
    ClampCounts();
    RefreshBox();
}

void BoxProxy::SetNumber(int number) {
    Create();
    SetNumberValue(number);
    viewNumber = m_number;
    ClampCounts();
    RefreshBox();
}

void BoxProxy::ResetBox() {
    Create();
    SetNumberValue(0);
    viewNumber = 0;
    SetRecordNumber(0);
    // Comes after SetRecordNumber, which leaves a set flag alone and would even set it for a box
    // without slots (0 >= 0).
    SetIsComplete(false);
    RefreshBox();
}

void BoxProxy::RefreshBox() {
    for (size_t i = 0; i < itemList.size(); ++i) itemList[i]->SetActive(static_cast<int>(i) < viewNumber);
}

void BoxProxy::AddItem(platform::Node* start, bool exAdd) {
    Create();
    platform::TweenManager& tweens = platform::Engine::Current().Tweens();
    const int passes = exAdd ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        // Checked on each pass: with one free slot left, exAdd adds one item and the second pass
        // does nothing.
        if (IsMax()) continue;
        // The count before adding is the index of the next slot: with 3 items stored, the new one
        // takes slot 3.
        const size_t k = static_cast<size_t>(std::max(m_number, 0));
        platform::Node* slot = itemList[k];
        const glm::vec3 from = start ? start->Position() : slot->Position();
        // The slot itself is what flies. It jumps to the start's pose, and the tweens bring it
        // back to its recorded place.
        if (start) slot->SetPositionAndRotation(from, start->Rotation());
        slot->SetActive(true);
        const glm::vec3 target = GetNode()->TransformPoint(posList[k]);
        // The middle point lifts the path: from y 0 to y 2 it passes through y 6. Without a start,
        // the slot rises and drops back in place.
        const glm::vec3 middle = (from + target) * 0.5f + glm::vec3(0.f, kFlyArc, 0.f);
        platform::PathOptions options;
        options.type = platform::PathType::CatmullRom;
        options.mode = platform::PathMode::Full3D;
        options.resolution = 10;
        tweens.Path(slot, {from, middle, target}, kFlySeconds, options);
        tweens.LocalRotate(slot, eulList[k], kFlySeconds);
        SetNumberValue(m_number + 1);
        viewNumber += 1;
        ClampCounts();
        // The record stops growing once the box is complete, while the item count goes on
        // changing.
        if (!m_isComplete) SetRecordNumber(m_recordNumber + 1);
    }
}

void BoxProxy::RemoveItem() {
    // The view stays as it is, because RemoveViewItem lowers it separately when the item is picked
    // up.
    if (m_number > 0) SetNumberValue(m_number - 1);
}

void BoxProxy::RemoveViewItem() {
    if (viewNumber <= 0) return;
    viewNumber -= 1;
    RefreshBox();
}

void BoxProxy::ItemBack(int count) {
    viewNumber += count;
    RefreshBox();
}

platform::Node* BoxProxy::GetCurItem() {
    // viewNumber is a count, so 3 shown items give itemList[2]; the range check keeps the index
    // inside the list.
    if (viewNumber < 1 || viewNumber > Capacity()) return nullptr;
    return itemList[static_cast<size_t>(viewNumber - 1)];
}

}  // namespace game
