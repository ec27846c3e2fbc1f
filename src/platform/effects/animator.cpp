#include "platform/effects/animator.h"

#include <algorithm>

namespace platform {

void Animator::SetTrigger(const std::string& name) {
    m_history.push_back(name);
    if (!IsTriggerSet(name)) m_pending.push_back(name);
    ++m_triggerVersion;
}

void Animator::ResetTrigger(const std::string& name) {
    std::erase(m_pending, name);
    ++m_triggerVersion;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(m_pending.begin(), m_pending.end(), name) != m_pending.end();
}

// Actors set their bools every frame: only a change of what GetBool answers
// counts, so the state animator's cached conditions stay valid.
void Animator::SetBool(const std::string& name, bool value) {
    auto [it, inserted] = m_bools.try_emplace(name, value);
    if (inserted ? !value : it->second == value) return;  // a missing bool already reads false
    it->second = value;
    ++m_boolVersion;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = m_bools.find(name);
    return it != m_bools.end() && it->second;
}

void Animator::Rebind() {
    m_pending.clear();
    ++m_triggerVersion;
    m_bools.clear();
    ++m_boolVersion;
    ++m_rebinds;
}

}  // namespace platform
