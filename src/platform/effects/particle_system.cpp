/*
 * Derives an emitter's state from the scene clock without simulating particles: Play stores a
 * start time, and the queries compare the time since then with the configured lengths, so no
 * per-frame update is needed.
 */
#include "platform/effects/particle_system.h"

#include <vector>

#include "platform/scene/node.h"
#include "platform/scene/scene.h"

namespace platform {

double ParticleSystem::Now() const {
    const Scene* scene = GetScene();
    return scene ? scene->Time().time : 0.0;
}

void ParticleSystem::Play(bool withChildren) {
    m_playing = true;
    m_startTime = Now();
    ++m_playCount;
    if (!withChildren || !GetNode()) return;
    std::vector<ParticleSystem*> below;
    GetNode()->GetComponentsInChildren(below, true);
    // The list already reaches all levels below, so each system is played without its children;
    // otherwise nested ones would restart repeatedly.
    for (ParticleSystem* ps : below)
        if (ps != this) ps->Play(false);
}

void ParticleSystem::Stop(bool withChildren) {
    m_playing = false;
    if (!withChildren || !GetNode()) return;
    std::vector<ParticleSystem*> below;
    GetNode()->GetComponentsInChildren(below, true);
    for (ParticleSystem* ps : below)
        if (ps != this) ps->Stop(false);
}

float ParticleSystem::Time() const { return m_playing ? static_cast<float>(Now() - m_startTime) : 0.f; }

bool ParticleSystem::IsEmitting() const { return m_playing && (loop || Time() < duration); }

// With the default 5 and 5 seconds, emission ends at 5 but this stays true until 10, when the last
// particle has expired.
bool ParticleSystem::IsPlaying() const { return m_playing && (loop || Time() < duration + startLifetime); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { m_playing = false; }

}  // namespace platform
