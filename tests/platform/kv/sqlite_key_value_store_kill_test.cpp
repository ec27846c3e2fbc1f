// A child process writes the save frame by frame and is killed with SIGKILL at
// an arbitrary moment; the reopened save must hold every frame it reported
// finished, and each frame either whole or not at all.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "platform/kv/kv_test_support.h"
#include "platform/kv/sqlite_key_value_store.h"
#include "platform/log.h"

namespace platform {
namespace {

// Never returns: writes frames until killed, reporting each finished frame.
[[noreturn]] void WriteFramesForever(const std::string& path, int reportFd) {
    auto store = SqliteKeyValueStore::Open(path, 0);
    if (!store) ::_exit(2);
    const std::string padding(6000, 'p');  // several pages per frame, so kills land mid-commit
    for (int frame = store->GetInt("last", 0) + 1; frame < 10'000'000; ++frame) {
        store->SetInt(fmt::format("frame_{}", frame), frame);
        store->SetInt("last", frame);
        store->SetFloat("last_float", static_cast<float>(frame));
        store->SetString("last_text", fmt::format("{}:{}", frame, padding));
        store->EndFrame();
        if (::write(reportFd, &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) ::_exit(3);
    }
    ::_exit(4);
}

// Kills and reaps the child on every way out of the test.
struct Child {
    pid_t pid = -1;
    int status = 0;
    ~Child() { Kill(); }
    void Kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
};

// Runs one child until it has reported at least `frames` frames, kills it and
// returns the last frame it reported (or -1 on failure).
int RunAndKill(const std::string& path, int frames) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    Child child;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::close(fds[0]);
        WriteFramesForever(path, fds[1]);
    }
    ::close(fds[1]);
    if (child.pid < 0) {
        ::close(fds[0]);
        return -1;
    }

    int last = -1, reported = 0;
    std::string pending;
    auto readReports = [&](int timeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
        while (pending.size() >= sizeof(int)) {
            std::memcpy(&last, pending.data(), sizeof(int));
            pending.erase(0, sizeof(int));
            ++reported;
        }
        return true;
    };
    while (reported < frames)
        if (!readReports(5000)) break;  // the child died or hangs
    child.Kill();
    // Frames reported between the last read and the kill count too.
    while (readReports(0)) {
    }
    ::close(fds[0]);
    if (reported < frames) {
        ADD_FAILURE() << "child stopped after " << reported << " frames, status " << child.status;
        return -1;
    }
    EXPECT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL) << child.status;
    return last;
}

class SqliteKvStoreKill : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    void TearDown() override { Log::SetEchoToStderr(true); }
};

TEST_F(SqliteKvStoreKill, KilledWriterLosesNoReportedFrameAndNoFrameHalfway) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no processes";
#endif
    kvtest::TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string path = dir.File("save.db");

    // Kill right after the first frame, then at growing distances; later
    // rounds go past the journal's automatic checkpoint as well.
    for (int frames : {1, 7, 60, 150, 400}) {
        SCOPED_TRACE(fmt::format("round of {} frames", frames));
        const int reported = RunAndKill(path, frames);
        ASSERT_GT(reported, 0);

        Log::ClearCaptured();
        auto store = SqliteKeyValueStore::Open(path, 0);
        ASSERT_TRUE(store);
        EXPECT_FALSE(Log::Contains(LogLevel::Error, "")) << Log::Captured().front().text;

        // The frame that was committed but not yet reported may be there too.
        const int last = store->GetInt("last", -1);
        EXPECT_TRUE(last == reported || last == reported + 1) << last << " vs reported " << reported;
        EXPECT_EQ(store->GetFloat("last_float", -1.0f), static_cast<float>(last));
        EXPECT_EQ(store->GetString("last_text", "").substr(0, fmt::format("{}:", last).size()), fmt::format("{}:", last));
        EXPECT_EQ(store->GetString("last_text", "").size(), fmt::format("{}:", last).size() + 6000);
        int missing = 0;
        for (int f = 1; f <= last; ++f) missing += store->GetInt(fmt::format("frame_{}", f), -1) != f;
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(store->Dump().size(), static_cast<size_t>(last) + 3) << "keys beyond the last whole frame";
        store.reset();

        kvtest::RawDb raw(path);
        EXPECT_EQ(raw.Query("PRAGMA integrity_check"), "ok");
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace platform
