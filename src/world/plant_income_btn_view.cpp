/*
 * Runs one notice's life as a coroutine: SetData writes the amount and starts Show, which slides
 * the node in, waits, slides it out and passes the view to its proxy for reuse. Horizontal moves
 * come from Show and vertical ones from the proxy, both through AnchoredAxis.
 */
#include "world/plant_income_btn_view.h"

#include "core/framework/co_delegator.h"
#include "core/util/tool_mgr.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "world/plant_income_proxy.h"

namespace game {

namespace {
constexpr float kSlideSeconds = 0.5f;
constexpr float kShownX = 110.f;
constexpr float kHiddenX = -120.f;

// One axis of a rect's anchored position, on the node's position channel so
// anchored and local-position tweens replace each other.
platform::FloatProperty AnchoredAxis(platform::RectTransform* rt, int axis) {
    platform::FloatProperty p;
    p.get = [rt, axis] { return rt->AnchoredPosition()[axis]; };
    p.set = [rt, axis](const float& v) {
        if (axis == 0)
            rt->SetAnchoredX(v);
        else
            rt->SetAnchoredY(v);
    };
    p.target = rt->GetNode();
    p.owner = rt->GetNode();
    // X and Y use separate channels, so closing up the stack does not replace a slide that is
    // still running.
    p.channel = axis == 0 ? platform::TweenChannel::PositionX : platform::TweenChannel::PositionY;
    return p;
}
}  // namespace

PlantIncomeBtnView::PlantIncomeBtnView(platform::Node* node, PlantIncomeProxy* owner)
    : ItemGO(node), Trans(node), incomeProxy(owner) {
    RtTrans = node->GetComponent<platform::RectTransform>();
    // Added when missing because the moves and the proxy use RtTrans without a null check.
    if (!RtTrans) RtTrans = node->AddComponent<platform::RectTransform>();
    if (platform::Node* text = node->Find("Text")) txtIncome = text->GetComponent<platform::Text>();
    if (!txtIncome) platform::Log::Error("PlantIncomeBtnView " + node->Path() + ": label \"Text\" not found");
}

PlantIncomeBtnView::~PlantIncomeBtnView() {
    // The coroutine works on this object, so it must stop before the members go; the Exists check
    // avoids reaching for the delegator after it is gone.
    if (m_show.IsRunning() && CoDelegator::Exists()) CoDelegator::Instance().StopCo(m_show);
}

void PlantIncomeBtnView::SetData(double income) {
    if (txtIncome) txtIncome->SetText(ToolMgr::ACNum(income, false, 3));
    // An earlier run left going would recycle the view in the middle of the new showing.
    if (m_show.IsRunning()) CoDelegator::Instance().StopCo(m_show);
    m_show = CoDelegator::Instance().StartCo(Show(), "Show");
}

void PlantIncomeBtnView::MoveToX(float x, float duration) {
    platform::Engine::Current().Tweens().To(AnchoredAxis(RtTrans, 0), x, duration);
}

void PlantIncomeBtnView::MoveToY(float y, float duration) {
    platform::Engine::Current().Tweens().To(AnchoredAxis(RtTrans, 1), y, duration);
}

platform::Sequence PlantIncomeBtnView::Show() {
    ItemGO->SetActive(true);
    MoveToX(kShownX, kSlideSeconds);
    // Counted from the start of the slide, so the notice rests for about 2 seconds after its 0.5
    // second entry.
    co_await platform::WaitForSeconds{2.5f};
    MoveToX(kHiddenX, kSlideSeconds);
    // Matches kSlideSeconds; a shorter wait would hide the notice before it has slid out.
    co_await platform::WaitForSeconds{0.5f};
    incomeProxy->RecycleIncomeView(this);
}

}  // namespace game
