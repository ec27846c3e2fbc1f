// The one place where the island reaches the actors and signs that live
// outside the island world: its trucks and workers (created from the pool,
// placed, started, refreshed and recycled), the truck unlock signs, the
// helicopter pad and the camera. Until those classes exist, a member is its
// pooled node and the calls below only pool and log; the actors' own code
// fills them in. Nothing else in the world calls a truck, worker, sign,
// helicopter or the camera directly.
#pragma once

#include <glm/glm.hpp>

#include "economy/upgrade_type.h"

namespace platform {
class Node;
}

namespace game {

class BuildProgress;
class CurIslandIncome;
class Island;
class UpgradeInfo;

enum class UnitKind : int { SandTruck = 0, GrassTruck = 1, GrassWorker = 2, BrickTruck = 3, BuildWorker = 4 };

struct UnitKindInfo {
    UnitKind kind;
    UpgradePhase phase;
    UpgradeType numberType;
    const char* poolFolder;
    const char* templateName;
    bool isTruck;
};

class IslandUnits {
public:
    static const UnitKindInfo& Info(UnitKind kind);

    // --- trucks and workers
    // A new member from the pool under `parent` (its component attached if missing); null when the pool has none.
    static platform::Node* Create(UnitKind kind, platform::Node* parent);
    static void SetIsland(UnitKind kind, platform::Node* member, Island* island);
    // StartWork() for trucks, ChangeState(ToLoad) for workers.
    static void Start(UnitKind kind, platform::Node* member);
    static void ChangeGravity(UnitKind kind, platform::Node* member, bool on);
    static void RefreshData(UnitKind kind, platform::Node* member);
    static void RefreshSpeed(UnitKind kind, platform::Node* member);
    static void ShowUpgradeEffect(UnitKind kind, platform::Node* member);
    static void ShowUpgradeIncomeEffect(UnitKind kind, platform::Node* member);
    static void ShowUnlockEffect(UnitKind kind, platform::Node* member);
    // The member's Recycle(): back to the pool.
    static void Recycle(UnitKind kind, platform::Node* member);

    // --- truck unlock signs ("carbox/UnLockUI_*")
    static void AttachTruckUnlockUI(platform::Node* sign);
    static void SetTruckUnlockData(platform::Node* sign, UpgradeInfo* upgradeInfo, BuildProgress* buildProgress);
    static void RefreshTruckUnlockUI(platform::Node* sign);
    static void RefreshTruckUnlockUI(platform::Node* sign, CurIslandIncome& income);

    // --- helicopter pad ("parking")
    static void HelicopterSetIsland(platform::Node* area, Island* island);
    static void HelicopterClearData(platform::Node* area);
    static void HelicopterOnAircraftOpen(platform::Node* area, bool open);
    static void HelicopterCheckState(platform::Node* area);
    static void HelicopterRefreshSpeed(platform::Node* area);

    // --- camera
    static void CameraSetArea(platform::Node* areaMin, platform::Node* areaMax);
    static void CameraLookAt(const glm::vec3& position);
    static void CameraFollow(platform::Node* target);
};

}  // namespace game
