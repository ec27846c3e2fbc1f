// The tween manager that window animations run on (unscaled time). The frame
// loop installs its manager with SetUiTweens; until then the framework keeps
// one of its own, bound to the running engine's clock, that only tests advance:
//   game::UiTweens().Update(engine.Time());
#pragma once

namespace platform {
class TweenManager;
}

namespace game {

platform::TweenManager& UiTweens();
// Null goes back to the framework's own manager.
void SetUiTweens(platform::TweenManager* tweens);

}  // namespace game
