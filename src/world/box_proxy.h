// One grass or brick box next to the island. Its children are the item slots
// (the count is the capacity). Number counts the items that belong to the box,
// viewNumber those shown (a worker hides the top item while carrying it),
// RecordNumber the items received since the last reset; a box that has
// received its capacity once is complete and takes no more loads. Saved as
// "Island_<island>_<BoxType>__BoxItemNumber_<id>" (and __BoxRecordNumber_, __BoxComplete_).
//   if (!box->IsMax()) { box->AddItem(piece, exAdd); island->AddGrassBox(exAdd); }
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/framework/enum_names.h"
#include "platform/scene/component.h"

namespace platform {
class Node;
}

namespace game {

enum class BoxType : int { Grass = 0, Brick = 1 };

class BoxProxy : public platform::Component {
public:
    void Awake() override;

    void SetIsland(int islandID, int id, BoxType boxType);
    // Fills or empties the box at once (the record and the complete flag stay).
    void SetNumber(int number);
    void ResetBox();
    void RefreshBox();
    // One item (two with exAdd) flies from `start` into the next free slots; items beyond the room are dropped.
    void AddItem(platform::Node* start, bool exAdd);
    bool IsMax() const { return m_number >= Capacity(); }
    void RemoveItem();
    void RemoveViewItem();
    void ItemBack(int count);
    // The top visible item, or null when none shows.
    platform::Node* GetCurItem();

    // Item slots (children at creation).
    int Capacity() const;
    // The saved item count (the property; SetNumber above also refreshes the view).
    int Number() const { return m_number; }
    void SetNumberValue(int value);
    int RecordNumber() const { return m_recordNumber; }
    void SetRecordNumber(int value);
    bool IsComplete() const { return m_isComplete; }
    void SetIsComplete(bool value);

    std::vector<platform::Node*> itemList;
    std::vector<glm::vec3> posList;
    std::vector<glm::vec3> eulList;
    platform::Component* obstacle = nullptr;
    int ID = 0;
    int IslandID = 0;
    BoxType boxType = BoxType::Grass;
    int viewNumber = 0;

private:
    void Create();
    std::string Key(const char* middle) const;
    void ClampCounts();

    bool m_created = false;
    int m_number = 0;
    int m_recordNumber = 0;
    bool m_isComplete = false;
};

}  // namespace game

ISLE_ENUM_NAMES(game::BoxType, {game::BoxType::Grass, "Grass"}, {game::BoxType::Brick, "Brick"})
