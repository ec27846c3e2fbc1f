#include "core/i18n/lang_label.h"

#include "core/i18n/lang_proxy.h"
#include "core/i18n/language_mgr.h"
#include "platform/scene/node.h"
#include "platform/ui/text.h"

namespace game {
namespace {

bool SameArgs(const TextArgs& a, const TextArgs& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].SameAs(b[i])) return false;
    return true;
}

}  // namespace

void LangLabel::SetText(platform::Text* label, std::string_view key) { Set(label, key, nullptr); }

void LangLabel::SetTextFormat(platform::Text* label, std::string_view key, const TextArgs& args) {
    Set(label, key, &args);
}

void LangLabel::Set(platform::Text* label, std::string_view key, const TextArgs* args) {
    if (Shows(label, key, args)) return;
    if (args) LangUtil::SetTextFormat(label, key, *args);
    else LangUtil::SetText(label, key);
    // A label without a node was refused (and logged): it is tried, and logged, again next time.
    platform::Node* node = label ? label->GetNode() : nullptr;
    m_label = label;
    m_proxy = node ? node->GetComponent<LangProxy>() : nullptr;
    m_proxyAlive = m_proxy ? m_proxy->AliveToken() : std::weak_ptr<const void>();
    m_components = node ? node->ComponentsVersion() : 0;
    m_lang = LanguageMgr::Instance().CurLang();
    m_shown = label ? label->GetText() : std::string();
}

bool LangLabel::Shows(const platform::Text* label, std::string_view key, const TextArgs* args) const {
    // Setting again would store the same id and arguments in the proxy and show the same text:
    // the same id in the same language reads the same table entry.
    if (!m_proxy || label != m_label || m_proxyAlive.expired() || m_lang != LanguageMgr::Instance().CurLang()) return false;
    // A proxy destroyed this frame is still in memory but no longer the label's: any component
    // added or destroyed on the node since counts as a change.
    const platform::Node* node = label->GetNode();
    if (m_proxy->GetNode() != node || node->ComponentsVersion() != m_components) return false;
    if (m_proxy->langKey != key || label->GetText() != m_shown) return false;
    if (!args) return !m_proxy->langValue;
    return m_proxy->langValue && SameArgs(*m_proxy->langValue, *args);
}

}  // namespace game
