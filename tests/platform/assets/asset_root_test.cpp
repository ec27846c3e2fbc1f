#include "platform/assets/asset_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/assets/temp_dir.h"
#include "platform/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

class AssetRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Log::ClearCaptured();
        m_root.Write("refdata/upgrade.tsv", "upgrade text");
        AssetRoot::SetOverride(m_root.Path());
    }
    void TearDown() override { AssetRoot::ClearOverride(); }

    TempDir m_root;
};

TEST_F(AssetRootTest, ResolvesAndReadsNamesUnderTheRoot) {
    std::optional<fs::path> path = AssetRoot::Resolve("refdata/upgrade", ".tsv");
    ASSERT_TRUE(path);
    EXPECT_TRUE(fs::equivalent(*path, m_root.Path() / "refdata" / "upgrade.tsv"));
    EXPECT_EQ(AssetRoot::ReadText("refdata/upgrade", "tsv"), "upgrade text");  // dot optional
    // A missing file is not a refusal: no error line, just nothing.
    EXPECT_FALSE(AssetRoot::ReadText("refdata/nothing", ".tsv"));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "Refused"));
}

TEST_F(AssetRootTest, RefusesNamesThatLeaveTheRoot) {
    // Outside the root: a secret file next to it that every refused name tries to reach.
    TempDir outside;
    outside.Write("secret.tsv", "secret");
    fs::create_directory_symlink(outside.Path(), m_root.Path() / "refdata" / "escape");
    fs::create_symlink(outside.Path() / "secret.tsv", m_root.Path() / "refdata" / "linked.tsv");

    const std::string absolute = (outside.Path() / "secret").string();
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {absolute, "absolute"},
        {"refdata/../../secret", "\"..\""},
        {"..", "\"..\""},
        {"refdata\\upgrade", "backslash"},
        {std::string("refdata/upgrade\0x", 17), "NUL"},
        {"refdata/escape/secret", "outside the asset root"},
        {"refdata/linked", "outside the asset root"},
        {"", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearCaptured();
        EXPECT_FALSE(AssetRoot::Resolve(c.name, ".tsv"));
        EXPECT_FALSE(AssetRoot::ReadText(c.name, ".tsv"));
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "Refused resource name"));
        EXPECT_TRUE(Log::Contains(LogLevel::Error, c.reason));
    }
}

TEST_F(AssetRootTest, SymlinksThatStayInsideTheRootAreFine) {
    fs::create_directory_symlink(m_root.Path() / "refdata", m_root.Path() / "tables");
    EXPECT_EQ(AssetRoot::ReadText("tables/upgrade", ".tsv"), "upgrade text");

    // A root that is itself reached through a symlink.
    TempDir other;
    fs::create_directory_symlink(m_root.Path(), other.Path() / "data");
    AssetRoot::SetOverride(other.Path() / "data");
    EXPECT_EQ(AssetRoot::ReadText("refdata/upgrade", ".tsv"), "upgrade text");
}

TEST_F(AssetRootTest, OverrideReplacesTheDefaultUntilCleared) {
    EXPECT_TRUE(AssetRoot::HasOverride());
    AssetRoot::ClearOverride();
    EXPECT_FALSE(AssetRoot::HasOverride());
    EXPECT_EQ(AssetRoot::Root(), AssetRoot::DefaultRoot());

    // A relative override is taken from the working directory at the time it is set.
    const fs::path cwd = fs::current_path();
    fs::current_path(m_root.Path());
    AssetRoot::SetOverride("refdata");
    fs::current_path(cwd);
    EXPECT_TRUE(AssetRoot::Root().is_absolute());
    EXPECT_EQ(AssetRoot::ReadText("upgrade", ".tsv"), "upgrade text");
}

TEST(AssetRootDefault, InstalledLayoutWinsOverTheSourceTree) {
    TempDir prefix;
    fs::create_directories(prefix.Path() / "bin");
    // No share dir yet: a build tree, so the source assets.
    EXPECT_EQ(AssetRoot::RootForExecutableDir(prefix.Path() / "bin"), fs::path(ISLEWORKS_SOURCE_ASSETS));
    fs::create_directories(prefix.Path() / "share" / "isleworks" / "assets");
    EXPECT_EQ(AssetRoot::RootForExecutableDir(prefix.Path() / "bin"),
              prefix.Path() / "share" / "isleworks" / "assets");
    // The test binary itself lives in the build tree.
    EXPECT_EQ(AssetRoot::DefaultRoot(), fs::path(ISLEWORKS_SOURCE_ASSETS));
}

}  // namespace
}  // namespace platform
