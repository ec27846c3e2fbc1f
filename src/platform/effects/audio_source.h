// A sound player on a node. The game is silent: a source keeps its clip,
// volume, mute and playing state and counts one-shot plays, so code that
// plays music and sounds runs unchanged and tests can check what it asked for.
//   source->clip = "Sound/bg";  source->loop = true;  source->Play();
#pragma once

#include <string>

#include "platform/scene/component.h"

namespace platform {

class AudioSource : public Component {
public:
    // Template data.
    std::string clip;  // resource name of the clip, "" for none
    bool loop = false;
    float volume = 1.f;
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    // A fire-and-forget play that does not change `clip`.
    void PlayOneShot(const std::string& oneShotClip, float volumeScale = 1.f);
    // Playing until stopped (clip lengths are unknown while silent).
    bool IsPlaying() const { return m_playing; }
    int OneShotCount() const { return m_oneShots; }
    const std::string& LastOneShot() const { return m_lastOneShot; }
    float LastOneShotVolume() const { return m_lastOneShotVolume; }

    void OnEnable() override;
    void OnDisable() override { m_playing = false; }

private:
    bool m_playing = false;
    int m_oneShots = 0;
    std::string m_lastOneShot;
    float m_lastOneShotVolume = 0.f;
};

}  // namespace platform
