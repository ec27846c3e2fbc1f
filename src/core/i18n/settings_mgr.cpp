/*
 * Reads and writes two saved switches directly through LocalSave, keeping no copy in memory; each
 * counts as on until saved otherwise.
 */
#include "core/i18n/settings_mgr.h"

#include "core/save/local_save.h"

namespace game {

bool SettingsMgr::OpenMusic() const { return LocalSave::GetBool(OPEN_MUSIC_KEY, true); }
void SettingsMgr::SetOpenMusic(bool value) { LocalSave::SetBool(OPEN_MUSIC_KEY, value); }
bool SettingsMgr::OpenVirate() const { return LocalSave::GetBool(OPEN_VIRATE_KEY, true); }
void SettingsMgr::SetOpenVirate(bool value) { LocalSave::SetBool(OPEN_VIRATE_KEY, value); }

}  // namespace game
