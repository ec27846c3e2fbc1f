// Loading tables from the asset root: LoadGeneric, Co_LoadGeneric, InitBasic
// and the frame-by-frame start-up load of RefDataMgr::Init.
#include "core/refdata/ref_data_mgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/framework/co_delegator.h"
#include "core/refdata/fixture_tables.h"
#include "core/refdata/ref_tables.h"
#include "platform/assets/asset_root.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace game {
namespace {

using platform::Log;
using platform::LogLevel;
using testing_support::TempDir;

// Table names in the order of their "LoadTable:<name> end" lines.
std::vector<std::string> LoadedTables() {
    std::vector<std::string> names;
    const std::string prefix = "LoadTable:<";
    for (const auto& line : Log::Captured()) {
        // Start lines share the prefix, so the end marker is needed to count a table once. For
        // "LoadTable:<boost> end !!! cnt:2" the prefix is 11 characters long and '>' is at 16,
        // which cuts out the five letters "boost".
        if (line.text.rfind(prefix, 0) != 0 || line.text.find("> end !!!") == std::string::npos) continue;
        names.push_back(line.text.substr(prefix.size(), line.text.find('>') - prefix.size()));
    }
    return names;
}

// Writes a full set of tables into a temporary folder, points the asset root there and makes a
// fresh engine current, so that loads read real files and coroutines advance with Step. The log is
// cleared last to keep setup messages out of the tests.
class RefDataMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        SingletonRegistry::ResetAll();
        testing_support::WriteTables(m_data, testing_support::CleanTables());
        platform::AssetRoot::SetOverride(m_data.Path());
        m_engine = std::make_unique<platform::Engine>();
        platform::Engine::SetCurrent(m_engine.get());
        Log::ClearCaptured();
    }
    void TearDown() override {
        // Singletons are reset while the engine still exists, and the asset root override is
        // lifted after both are gone.
        SingletonRegistry::ResetAll();
        m_engine.reset();
        platform::Engine::SetCurrent(nullptr);
        platform::AssetRoot::ClearOverride();
    }

    TempDir m_data;
    std::unique_ptr<platform::Engine> m_engine;
};

// The load is complete when the call returns: the pending counter is back at 0 and the records can
// be read without stepping the engine.
TEST_F(RefDataMgrTest, LoadGenericFillsTheStoreAtOnce) {
    BaseRefDataMgr::LoadGeneric(RefBoost::cacheMap);
    EXPECT_EQ(BaseRefDataMgr::pendings, 0);
    ASSERT_EQ(RefBoost::cacheMap.size(), 2u);
    EXPECT_EQ(RefBoost::GetRef(2)->BoostType, BoostType::Boost_x10);
    EXPECT_EQ(RefBoost::GetRef(2)->Time, 300);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "LoadTable:<boost> start ..."));
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "LoadTable:<boost> end !!! cnt:2"));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, ""));
}

// A file that cannot be found still goes through the normal end of a load, with count 0. The
// pending counter has to fall back to 0 here too, or a later Co_LoadGeneric would keep waiting.
TEST_F(RefDataMgrTest, MissingTableLeavesItsStoreEmptyAndLoadingGoesOn) {
    std::filesystem::remove(m_data.Path() / "refdata" / "ceo.tsv");
    BaseRefDataMgr::LoadGeneric(RefCEO::cacheMap);
    BaseRefDataMgr::LoadGeneric(RefCEOSkill::cacheMap);
    EXPECT_EQ(BaseRefDataMgr::pendings, 0);
    EXPECT_TRUE(RefCEO::cacheMap.empty());
    EXPECT_EQ(RefCEOSkill::cacheMap.size(), 2u);
    const std::string expected = "Failed Load_RefData from " + (m_data.Path() / "refdata" / "ceo.tsv").string();
    EXPECT_EQ(Log::Count(LogLevel::Error, expected), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "LoadTable:<ceo> end !!! cnt:0"));
}

// A name that climbs out of the folder is refused and then handled like a file that does not
// exist. The callback still runs exactly once, with null; the call counter proves that the check
// inside the lambda was reached.
TEST_F(RefDataMgrTest, LoadRefDataRefusesBadNamesAsMissing) {
    int calls = 0;
    LocalAssetMgr::Instance().Load_RefData("../secret", [&](const platform::TextAsset* asset) {
        ++calls;
        EXPECT_EQ(asset, nullptr);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Refused resource name \"refdata/../secret.tsv\""));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Failed Load_RefData from refdata/../secret"));
}

TEST_F(RefDataMgrTest, InitBasicLoadsFourTablesInOrder) {
    RefDataMgr::Instance().InitBasic();
    EXPECT_EQ(LoadedTables(), (std::vector<std::string>{"shop", "units", "upgrade", "language"}));
    EXPECT_EQ(RefShop::cacheMap.size(), 3u);
    EXPECT_EQ(RefUpgrade::cacheMap.size(), 15u);
    // Boost stands for the tables that InitBasic leaves to Init.
    EXPECT_TRUE(RefBoost::cacheMap.empty());
}

TEST_F(RefDataMgrTest, InitLoadsElevenTablesOnePerFrame) {
    RefDataMgr::Instance().InitBasic();
    // Kept to show later that Init loads shop anew. The log is cleared next, so LoadedTables sees
    // just the tables that Init loads.
    const RefShop* basicShop = RefShop::GetRef(1);
    Log::ClearCaptured();

    platform::SequenceHandle init = CoDelegator::Instance().StartCo(RefDataMgr::Instance().Init());
    const std::vector<std::string> expected = {"units",    "upgrade", "upgradelvcost", "tipgift",
                                               "boost",    "ceo",     "ceoskill",      "mission",
                                               "research", "shop",    "language"};
    // The first table loads when Init starts, then one more table per frame.
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "RefDataMgr Init Start!!!"));
    // Before step n, counted from 0, exactly n + 1 tables are in. The end message must still be
    // absent after the eleventh table and appears with the step that follows it.
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<std::string> loaded = LoadedTables();
        // Has to be an ASSERT, because back() on an empty list is undefined.
        ASSERT_EQ(loaded.size(), frame + 1);
        EXPECT_EQ(loaded.back(), expected[frame]);
        EXPECT_FALSE(Log::Contains(LogLevel::Info, "RefDataMgr Init End!!!"));
        m_engine->Step(1.f / 60.f);
    }
    EXPECT_EQ(LoadedTables(), expected);
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "RefDataMgr Init End!!!"));
    EXPECT_FALSE(init.IsRunning());
    EXPECT_EQ(BaseRefDataMgr::pendings, 0);

    // The second load replaced the records of the first.
    EXPECT_NE(RefShop::GetRef(1), basicShop);
    EXPECT_EQ(RefShop::cacheMap.size(), 3u);
    EXPECT_EQ(RefMission::GetRef(1)->MissionType, MissionType::UpgradeSandTruck);
    EXPECT_EQ(RefLanguage::cacheMap.size(), 19u);
}

// The coroutine loads its own table as soon as it starts and then yields until the shared pending
// counter is 0. Setting the counter by hand imitates a load that is still under way, so the
// coroutine stays alive over two frames although its data is ready.
TEST_F(RefDataMgrTest, CoLoadGenericWaitsWhileAnotherLoadIsPending) {
    BaseRefDataMgr::pendings = 1;  // a load that has not finished
    platform::SequenceHandle h = CoDelegator::Instance().StartCo(BaseRefDataMgr::Co_LoadGeneric(RefUnits::cacheMap));
    EXPECT_EQ(RefUnits::cacheMap.size(), 3u);  // its own table is already in
    m_engine->Step(1.f / 60.f);
    m_engine->Step(1.f / 60.f);
    EXPECT_TRUE(h.IsRunning());
    // Nobody is notified when the counter changes; the coroutine sees it when the next step
    // resumes it.
    BaseRefDataMgr::pendings = 0;
    m_engine->Step(1.f / 60.f);
    EXPECT_FALSE(h.IsRunning());
}

}  // namespace
}  // namespace game
