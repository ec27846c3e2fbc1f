// The loading screen: shown while the tables load at start-up and as a short
// transition by other screens. It has no behaviour of its own.
#pragma once

#include "ui/framework/base_window_wrapper.h"

namespace game {

class LoadingWindow : public BaseWindowWrapper<LoadingWindow> {};

}  // namespace game
