// The first-play tutorial: the saved step and the rules that advance it. A
// screen can only advance the step it belongs to, so repeated calls advance once.
#pragma once

#include "core/framework/singleton.h"
#include "units/tutorial_type.h"

namespace game {

class TutorialMgr : public Singleton<TutorialMgr> {
public:
    static constexpr const char* TUTORIAL_ID_KEY = "TutorialID";
    static constexpr int kStepCount = 19;

    void Init();
    void InitMsg() {}
    void Clear() {}
    void ClearMsg() {}

    int TutorialID() const { return m_tutorialID; }
    void NextTutorial(TutorialType curType);
    void PreTutorial(TutorialType curType);
    void SetTutorialID(int index);
    bool InTutorial() const { return static_cast<int>(curTutorialType) < kStepCount; }
    bool InTutorial(TutorialType type) const { return static_cast<int>(curTutorialType) <= static_cast<int>(type); }

    TutorialType curTutorialType = TutorialType::UpgradeSandTruck;

private:
    int m_tutorialID = 0;
};

}  // namespace game
