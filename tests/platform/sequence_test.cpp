#include <gtest/gtest.h>

#include "platform/sequence.h"

namespace platform {
namespace {

TEST(Sequence, Placeholder) { SUCCEED(); }

}  // namespace
}  // namespace platform
