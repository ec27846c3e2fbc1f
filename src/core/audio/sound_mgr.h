// Music and sound effects on Launch's node. On its first frame it makes two
// sources: "musicBg" (looping music) and "soundGo" (one-shot sounds). The
// game is silent, but the sources keep what was asked of them.
//   SoundMgr::Instance().PlayMusic("bg");  SoundMgr::Instance().PlaySound("click");
#pragma once

#include <map>
#include <string>

#include "core/framework/scene_singleton.h"

namespace platform {
class AudioSource;
}

namespace game {

class SoundMgr : public SceneSingleton<SoundMgr> {
public:
    platform::AudioSource* soundSource = nullptr;
    platform::AudioSource* bgSource = nullptr;
    std::map<std::string, double> playRecord;  // sound name -> game time it last played
    float playCD = 0.1f;                       // minimum seconds between two plays of one sound

    void Start() override;

    // Loads "Sound/" + name and loops it on the music source.
    void PlayMusic(const std::string& name);
    // Plays "Sound/" + name once, unless the same sound played less than playCD ago.
    void PlaySound(const std::string& name);
    // Volume of the music / sounds; `close` mutes them.
    void SetMusicVol(float vol, bool close);
    void SetSoundVo(float vol, bool close);
    // Length of the music clip in seconds (0 while silent: clips are not decoded).
    float GetMusicLength() const;

private:
    void EnsureSources();
};

}  // namespace game
