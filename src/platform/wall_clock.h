// Wall time behind an interface, so a run can start at a given second and
// replay exactly. The game reads it only through TimeMgr.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class WallClock {
public:
    virtual ~WallClock() = default;
    // Milliseconds since the Unix epoch, UTC.
    virtual int64_t NowUnixMillis() const = 0;
};

class SystemWallClock final : public WallClock {
public:
    int64_t NowUnixMillis() const override;
};

// Starts at a given instant and moves only with the game's frames (the engine
// advances it by each frame's unscaled delta), so a seeded headless run is reproducible.
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(int64_t startUnixMillis) : m_now(startUnixMillis) {}
    int64_t NowUnixMillis() const override { return m_now; }
    void AdvanceMillis(int64_t ms) { m_now += ms; }
    void SetUnixMillis(int64_t ms) { m_now = ms; }

private:
    int64_t m_now;
};

}  // namespace platform
