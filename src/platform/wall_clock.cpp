/*
 * Reads the system clock and cuts it down to whole milliseconds.
 */
#include "platform/wall_clock.h"

#include <chrono>

namespace platform {

int64_t SystemWallClock::NowUnixMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
