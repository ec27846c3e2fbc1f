// An animation controller on a node. Headless there are no clips: the
// controller keeps its parameters, the triggers it was given and restarts,
// so screens and actors make the same calls they would with real animations.
//   anim->SetTrigger("Close");  anim->SetBool("IsRun", true);  anim->Rebind();
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace platform {

class Animator : public Component {
public:
    // Template data: the controller's state names; the first is the entry state.
    std::vector<std::string> states;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Back to the entry state: pending triggers and parameters are cleared.
    void Rebind();

    // The entry state's name ("" without states).
    std::string EntryState() const { return states.empty() ? std::string() : states.front(); }
    // Every trigger set since creation, in order (what a test or the console reads).
    const std::vector<std::string>& TriggerHistory() const { return m_history; }
    int RebindCount() const { return m_rebinds; }
    // Changes whenever the set of pending triggers may have changed, so an answer
    // of IsTriggerSet can be kept until then.
    uint64_t TriggerVersion() const { return m_triggerVersion; }
    // The same for the bool parameters and GetBool.
    uint64_t BoolVersion() const { return m_boolVersion; }

private:
    std::map<std::string, bool> m_bools;
    std::vector<std::string> m_pending;
    std::vector<std::string> m_history;
    int m_rebinds = 0;
    uint64_t m_triggerVersion = 0;
    uint64_t m_boolVersion = 0;
};

}  // namespace platform
