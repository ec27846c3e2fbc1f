// A particle emitter on a node. Nothing is drawn headless, but the playing
// state follows the emitter's timing (duration, constant start lifetime,
// looping), so effects that hand themselves back when done behave as drawn.
//   ps->Play();  if (!ps->IsPlaying()) ...;  float total = ps->Duration() + ps->StartLifetime();
#pragma once

#include "platform/scene/component.h"

namespace platform {

class ParticleSystem : public Component {
public:
    // Template data.
    float duration = 5.f;       // seconds the emitter emits per cycle
    float startLifetime = 5.f;  // constant lifetime of every particle, seconds
    bool loop = false;
    bool playOnAwake = true;    // starts whenever the node becomes active

    float Duration() const { return duration; }
    float StartLifetime() const { return startLifetime; }
    bool Loop() const { return loop; }

    // Restarts emission; with children, every particle system below plays too.
    void Play(bool withChildren = true);
    // Stops emission and clears the particles.
    void Stop(bool withChildren = true);
    // Emitting, or particles still alive (a looping system until stopped).
    bool IsPlaying() const;
    bool IsEmitting() const;
    // Scaled seconds since the last Play; 0 when stopped.
    float Time() const;
    int PlayCount() const { return m_playCount; }

    void OnEnable() override;
    void OnDisable() override;

private:
    double Now() const;
    bool m_playing = false;
    double m_startTime = 0.0;
    int m_playCount = 0;
};

}  // namespace platform
