#include "ui/framework/ui_tweens.h"

#include <memory>

#include "core/framework/singleton.h"
#include "platform/engine.h"
#include "platform/tween/tween_manager.h"

namespace game {
namespace {

platform::TweenManager* g_installed = nullptr;

// The framework's own manager; reset with the singletons, so it never outlives the engine's clock.
class UiTweenHost : public Singleton<UiTweenHost> {
public:
    platform::TweenManager tweens{&platform::Engine::Current().Time()};

private:
    friend class Singleton<UiTweenHost>;
    UiTweenHost() = default;
};

}  // namespace

platform::TweenManager& UiTweens() { return g_installed ? *g_installed : UiTweenHost::Instance().tweens; }

void SetUiTweens(platform::TweenManager* tweens) { g_installed = tweens; }

}  // namespace game
