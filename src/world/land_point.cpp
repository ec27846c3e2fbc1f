/*
 * Tracks delivered loads in curLength and announced ones in waitLength; reaching length marks the
 * point complete and saves that flag at once, while both counts stay in memory only.
 */
#include "world/land_point.h"

#include <algorithm>

#include "core/save/local_save.h"

namespace game {

LandPoint::LandPoint(platform::Node* trans, int id_, const glm::vec3& pos_, LandType landType_, int length_)
    : Trans(trans), id(id_), pos(pos_), landType(landType_), length(length_) {}

std::string LandPoint::SaveKey() const {
    return EnumName(landType) + "_" + std::to_string(id) + "_" + std::to_string(islandId);
}

void LandPoint::SetIslandId(int islandId_) {
    // Set first, since SaveKey includes it: Sand point 4 on island 2 reads "Sand_4_2".
    islandId = islandId_;
    IsComplete = LocalSave::GetInt(SaveKey(), 0) == 1;
}

void LandPoint::SetCurLength(int n) {
    curLength = n;
    if (n >= length) Complete();
}

void LandPoint::Complete() {
    IsComplete = true;
    LocalSave::SetInt(SaveKey(), 1);
}

void LandPoint::AddLength(int n) {
    curLength += n;
    if (curLength >= length) Complete();
}

// With length 5 and 4 waiting, adding 3 stops at 5. The inner max keeps clamp's bounds valid for a
// negative length.
void LandPoint::AddWaitLength(int n) { waitLength = std::clamp(waitLength + n, 0, std::max(length, 0)); }

void LandPoint::ReduceWaitLength(int n) { waitLength = std::clamp(waitLength - n, 0, std::max(length, 0)); }

void LandPoint::Clear() {
    IsComplete = false;
    InUse = false;
    curLength = 0;
    waitLength = 0;
    LocalSave::SetInt(SaveKey(), 0);
}

}  // namespace game
