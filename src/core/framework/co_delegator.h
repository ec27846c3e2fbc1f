// Runs timed sequences for objects that are not scene components (managers,
// window parts). Sits on Launch's node; stop a sequence by its handle, by the
// sequence object's key or by the method name it was started under.
#pragma once

#include <string>

#include "core/framework/scene_singleton.h"
#include "platform/sequence.h"

namespace game {

class CoDelegator : public SceneSingleton<CoDelegator> {
public:
    platform::SequenceHandle StartCo(platform::Sequence&& sequence, std::string methodName = {}) {
        return StartCoroutine(std::move(sequence), std::move(methodName));
    }
    void StopCo(const platform::SequenceHandle& handle) { StopCoroutine(handle); }
    void StopCo(const void* sequenceKey) { StopCoroutine(sequenceKey); }
    void StopCo(const std::string& methodName) { StopCoroutine(methodName); }
};

}  // namespace game
