/*
 * Fills a pooled pop-up with a gain, shows it and starts a timer that gives it back to the pool.
 * Create looks up the text and its animator once, and SetData calls it too, so it does not depend
 * on Awake having run.
 */
#include "world/fx_earn_proxy.h"

#include <fmt/format.h>

#include "core/i18n/text_format.h"
#include "core/pool/object_pool.h"
#include "core/util/tool_mgr.h"
#include "meta/boost_mgr.h"
#include "platform/effects/animator.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/ui/text.h"

namespace game {

namespace {
constexpr float kShowSeconds = 2.f;

platform::Sequence RecycleLater(FxEarnProxy* fx) {
    co_await platform::WaitForSeconds{kShowSeconds};
    fx->ClearData();
}
}  // namespace

void FxEarnProxy::Awake() { Create(); }

void FxEarnProxy::Create() {
    if (m_created) return;
    m_created = true;
    platform::Node* text = GetNode()->Find("Energy_text");
    if (!text) {
        platform::Log::Error("FxEarnProxy " + GetNode()->Path() + ": child \"Energy_text\" not found");
        return;
    }
    animEarn = text->GetComponent<platform::Animator>();
    txtEarn = text->GetComponent<platform::Text>();
}

void FxEarnProxy::SetData(double gain) {
    Create();
    // The node may have been used before, so its animation is put back to the start.
    if (animEarn) animEarn->Rebind();
    std::string text = fmt::format("+{}", ToolMgr::ACNum(gain, false, 3));
    const float mul = BoostMgr::Instance().GetTotalMul();
    // The gain is shown as passed in, not multiplied; a multiplier of 1 or less adds no text.
    if (mul > 1.f) text += FormatText(" x{0}", {mul});
    if (txtEarn) txtEarn->SetText(text);
    GetNode()->SetActive(true);
    // Ends the timer of an earlier call, which would otherwise recycle the node before the new
    // text has had its full time.
    StopAllCoroutines();
    StartCoroutine(RecycleLater(this), "RecycleLater");
}

void FxEarnProxy::ClearData() { ObjectPool::Instance().Recycle(GetNode(), true); }

}  // namespace game
