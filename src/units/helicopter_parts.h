// The helicopter's scene parts as the worlds carry them: the parking area it
// lands on and its model. They hold no behaviour until the helicopter flies;
// registering them keeps the world templates loading without errors.
#pragma once

#include "platform/scene/component.h"

namespace game {

class HelicopterArea : public platform::Component {};
class HelicopterView : public platform::Component {};

}  // namespace game
