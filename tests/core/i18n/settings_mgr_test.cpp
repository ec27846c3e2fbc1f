/*
 * Checks that the music and vibration switches start as on, are saved as 0 or 1, and are written
 * only by their setters.
 */
#include "core/i18n/settings_mgr.h"

#include <gtest/gtest.h>

#include "core/save/local_save.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using testing_support::EngineTest;

class SettingsMgrTest : public EngineTest {};

TEST_F(SettingsMgrTest, SwitchesDefaultOnAndPersistAsInts) {
    SettingsMgr& settings = SettingsMgr::Instance();
    settings.Init();
    EXPECT_TRUE(settings.OpenMusic());
    EXPECT_TRUE(settings.OpenVirate());
    EXPECT_FALSE(LocalSave::HasKey("OpenMusic"));  // Init writes nothing

    settings.SetOpenMusic(false);
    settings.SetOpenVirate(false);
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(LocalSave::GetInt("OpenMusic", -1), 0);
    EXPECT_EQ(LocalSave::GetInt("OpenVirate", -1), 0);
    EXPECT_FALSE(settings.OpenMusic());
    // Any stored int other than 1 reads as off.
    LocalSave::SetInt("OpenVirate", 2);
    // The getter reads the save each time: the 2 written directly to LocalSave takes effect
    // without a new Init.
    EXPECT_FALSE(settings.OpenVirate());
    settings.SetOpenVirate(true);
    EXPECT_EQ(LocalSave::GetInt("OpenVirate", -1), 1);
}

}  // namespace
}  // namespace game
