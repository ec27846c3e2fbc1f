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

void Animator::SetBool(const std::string& name, bool value) {
    m_bools[name] = value;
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
