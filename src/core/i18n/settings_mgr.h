// Player settings for music and vibration. They are saved ("OpenMusic",
// "OpenVirate", default on) but nothing in the game reads them yet.
//   SettingsMgr::Instance().SetOpenMusic(false);
#pragma once

#include "core/framework/singleton.h"

namespace game {

class SettingsMgr : public Singleton<SettingsMgr> {
public:
    static constexpr const char* OPEN_MUSIC_KEY = "OpenMusic";
    static constexpr const char* OPEN_VIRATE_KEY = "OpenVirate";

    void Init() {}

    bool OpenMusic() const;
    void SetOpenMusic(bool value);
    bool OpenVirate() const;
    void SetOpenVirate(bool value);
};

}  // namespace game
