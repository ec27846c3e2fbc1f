/*
 * Records what would be heard: Play needs a clip name to count as playing, while one-shots update
 * their own records and leave that state alone.
 */
#include "platform/effects/audio_source.h"

namespace platform {

void AudioSource::Play() { m_playing = !clip.empty(); }

void AudioSource::Stop() { m_playing = false; }

void AudioSource::PlayOneShot(const std::string& oneShotClip, float volumeScale) {
    if (oneShotClip.empty()) return;
    ++m_oneShots;
    m_lastOneShot = oneShotClip;
    m_lastOneShotVolume = volume * volumeScale;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

}  // namespace platform
