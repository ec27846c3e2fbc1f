// One sand or grass land point: the node a carrier fills, how many loads it
// needs and has received, and its saved complete flag (key "<LandType>_<id>_<islandId>",
// int 1 = complete). Carriers mark a chosen point InUse, then Complete() it.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "core/framework/enum_names.h"

namespace platform {
class Node;
}

namespace game {

enum class LandType : int { Sand = 0, Grass = 1 };

class LandPoint {
public:
    LandPoint(platform::Node* trans, int id, const glm::vec3& pos, LandType landType, int length);

    // Binds the point to an island and loads its complete flag (complete only when the stored int is 1).
    void SetIslandId(int islandId);
    void SetCurLength(int length);
    void Complete();
    void AddLength(int addLength);
    void AddWaitLength(int waitLength);
    void ReduceWaitLength(int waitLength);
    bool CanUse() const { return curLength + waitLength < length; }
    void Clear();

    std::string SaveKey() const;

    platform::Node* Trans;
    int id;
    int islandId = 0;
    glm::vec3 pos;
    LandType landType;
    bool IsComplete = false;
    bool InUse = false;
    int length;
    int curLength = 0;
    int waitLength = 0;
};

}  // namespace game

ISLE_ENUM_NAMES(game::LandType, {game::LandType::Sand, "Sand"}, {game::LandType::Grass, "Grass"})
