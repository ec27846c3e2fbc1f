/*
 * Checks where the save file goes by default and how the directories leading to it are made. The
 * path test feeds a table of made-up environments through a lookup function, so the real
 * environment plays no part. The directory test works on the real file system inside a temporary
 * directory and checks permissions as well as the result.
 */
#include "platform/kv/save_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "platform/kv/kv_test_support.h"

namespace platform {
namespace {

struct PathCase {
    const char* name;
    std::map<std::string, std::string> env;
    const char* expected;
};

// An absolute, non-empty XDG_DATA_HOME wins; otherwise HOME with .local/share is used. With
// neither, the path is empty, which a caller must take as "no place known" and not as a file name.
TEST(SavePath, DefaultFollowsTheDataHomeRules) {
    const PathCase cases[] = {
        {"data home wins", {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/ann"}}, "/data/isleworks/save.db"},
        {"trailing slash", {{"XDG_DATA_HOME", "/data/"}}, "/data/isleworks/save.db"},
        {"home fallback", {{"HOME", "/home/ann"}}, "/home/ann/.local/share/isleworks/save.db"},
        {"empty data home", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/ann"}}, "/home/ann/.local/share/isleworks/save.db"},
        {"relative data home is ignored", {{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/ann"}},
         "/home/ann/.local/share/isleworks/save.db"},
        {"nothing known", {}, ""},
        {"empty home", {{"HOME", ""}}, ""},
    };
    for (const PathCase& c : cases) {
        // Keeps an unset variable (nullopt) apart from one set to empty text, because the table
        // has cases for both.
        EnvLookup env = [&c](const std::string& name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(DefaultSavePath(env), c.expected) << c.name;
    }
}

TEST(SavePath, CreatesMissingDirectoriesPrivateAndReportsAFileInTheWay) {
    kvtest::TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    std::string error;
    EXPECT_TRUE(CreateSaveDirectory(dir.File("a/b/save.db"), error)) << error;
    struct stat st {};
    // Both levels were missing, so each must come out as 0700, open to the owner alone, and not
    // just the innermost one.
    for (const char* sub : {"a", "a/b"}) {
        ASSERT_EQ(::stat(dir.File(sub).c_str(), &st), 0) << sub;
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
    }
    EXPECT_TRUE(CreateSaveDirectory(dir.File("a/b/save.db"), error)) << "existing directory";
    // A bare file name has no parent directory to make, which counts as success.
    EXPECT_TRUE(CreateSaveDirectory("save.db", error)) << "current directory";

    kvtest::WriteBytes(dir.File("file"), "x");
    error.clear();
    // A regular file stands where a directory is needed. The message must name that file, so a
    // player can find what blocks the save.
    EXPECT_FALSE(CreateSaveDirectory(dir.File("file/sub/save.db"), error));
    EXPECT_NE(error.find(dir.File("file")), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
