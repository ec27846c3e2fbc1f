/*
 * Keeps the tutorial step in three places that must agree: m_tutorialID, curTutorialType and the
 * local save. Init loads them without a message. Later changes go through SetTutorialID, which
 * sends CheckTutorial last, when listeners can already read the new step.
 */
#include "units/tutorial_mgr.h"

#include "core/bus/send.h"
#include "core/save/local_save.h"
#include "platform/log.h"

namespace game {

void TutorialMgr::Init() {
    int stored = LocalSave::GetInt(TUTORIAL_ID_KEY, 0);
    // A saved step is outside input: a negative one would restart nothing sensible.
    if (stored < 0) {
        platform::Log::Error("Saved TutorialID " + std::to_string(stored) + " is out of range; starting the tutorial");
        stored = 0;
        LocalSave::SetInt(TUTORIAL_ID_KEY, stored);
    }
    m_tutorialID = stored;
    curTutorialType = static_cast<TutorialType>(stored);
}

void TutorialMgr::NextTutorial(TutorialType curType) {
    // At step 2, NextTutorial(ClickMission) moves on to 3; a second call compares 2 with 3 and
    // does nothing.
    if (static_cast<int>(curType) == m_tutorialID) SetTutorialID(m_tutorialID + 1);
}

void TutorialMgr::PreTutorial(TutorialType curType) {
    if (static_cast<int>(curType) == m_tutorialID) SetTutorialID(m_tutorialID - 1);
}

void TutorialMgr::SetTutorialID(int index) {
    m_tutorialID = index;
    LocalSave::SetInt(TUTORIAL_ID_KEY, index);
    curTutorialType = static_cast<TutorialType>(index);
    Send::SendMsg(SendType::CheckTutorial, {index});
}

}  // namespace game
