/*
 * Keeps two audio sources under its own node and passes clip names, volume and mute to them.
 * Methods that touch a source call EnsureSources first, so they also work before Start has run.
 */
#include "core/audio/sound_mgr.h"

#include "core/assets/local_asset_mgr.h"
#include "platform/effects/audio_source.h"
#include "platform/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

namespace game {

void SoundMgr::Start() { EnsureSources(); }

void SoundMgr::EnsureSources() {
    if (bgSource && soundSource) return;
    platform::Scene& scene = *GetScene();
    platform::Node* music = scene.CreateNode("musicBg", GetNode());
    bgSource = music->AddComponent<platform::AudioSource>();
    bgSource->loop = true;
    platform::Node* sound = scene.CreateNode("soundGo", GetNode());
    soundSource = sound->AddComponent<platform::AudioSource>();
}

void SoundMgr::PlayMusic(const std::string& name) {
    EnsureSources();
    auto clip = LocalAssetMgr::Instance().Load_Music(name);
    // A missing clip leaves the music source as it was.
    if (!clip) return;
    bgSource->clip = *clip;
    bgSource->Play();
}

void SoundMgr::PlaySound(const std::string& name) {
    EnsureSources();
    const double now = platform::Engine::Current().Time().time;
    // Dropped calls do not move the recorded time: with playCD 0.1 and a play at 2.0, a call at
    // 2.05 is dropped and one at 2.2 plays.
    if (auto it = playRecord.find(name); it != playRecord.end() && now - it->second < playCD) return;
    // Stamped before the lookup, so repeated calls for a missing clip are also held back by
    // playCD.
    playRecord[name] = now;
    auto clip = LocalAssetMgr::Instance().Load_Music(name);
    if (!clip) return;
    soundSource->PlayOneShot(*clip);
}

void SoundMgr::SetMusicVol(float vol, bool close) {
    EnsureSources();
    bgSource->volume = vol;
    bgSource->mute = close;
}

void SoundMgr::SetSoundVo(float vol, bool close) {
    EnsureSources();
    soundSource->volume = vol;
    soundSource->mute = close;
}

float SoundMgr::GetMusicLength() const { return 0.f; }

}  // namespace game
