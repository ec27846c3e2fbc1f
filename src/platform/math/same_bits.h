// Bit-for-bit equality, for caches that must never take one value for another:
// == says -0 equals 0 (their turns and quotients differ in the sign of a zero)
// and a NaN equals nothing (so a NaN input would never hit).
//   if (!SameBits(angles, m_angles)) m_rotation = EulerToQuat(m_angles = angles);
#pragma once

#include <cstring>
#include <type_traits>

namespace platform::math {

template <typename T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>, "compares object bytes");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace platform::math
