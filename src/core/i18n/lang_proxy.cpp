/*
 * Ties a text label to a text id, so that it can be shown again in another language. LangUtil
 * records the id and arguments in the proxy on the label's node, then sets the label's text. On
 * LangChange the proxy passes the recorded id and arguments back through LangUtil, so first
 * display and language switch take the same path.
 */
#include "core/i18n/lang_proxy.h"

#include "core/bus/send.h"
#include "core/i18n/lang_text.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/template/component_registry.h"
#include "platform/ui/text.h"

namespace game {

void LangProxy::Awake() {
    txt = GetNode()->GetComponent<platform::Text>();
    if (!txt) return;
    if (!isDynamic) {
        // The label's own text serves as the id when no key is given, so it must be read before
        // Apply replaces it with the translation.
        langKey = key.empty() ? txt->GetText() : key;
        Apply();
    }
    Send::RegisterMsg(SendType::LangChange, MSG_CB(OnLangChange));
    m_registered = true;
}

void LangProxy::OnDestroy() {
    // A destroyed label must not be called by the next language switch.
    if (m_registered && Send::Exists()) Send::UnregisterMsg(SendType::LangChange, MSG_CB(OnLangChange));
    m_registered = false;
}

void LangProxy::OnLangChange(const MsgArgs&) { Apply(); }

void LangProxy::Apply() {
    if (!txt) return;
    // Copies, because LangUtil assigns langKey and still reads its key afterwards; a view into
    // langKey itself would by then point at replaced text.
    const std::string id = langKey;
    if (langValue) {
        const TextArgs args = *langValue;
        LangUtil::SetTextFormat(txt, id, args);
    } else {
        LangUtil::SetText(txt, id);
    }
}

void LangProxy::Register(platform::ComponentRegistry& registry) {
    registry.Register<LangProxy>("LangProxy").Field("key", &LangProxy::key).Field("isDynamic", &LangProxy::isDynamic);
}

LangProxy* LangUtil::ProxyOf(platform::Text* label) {
    platform::Node* node = label->GetNode();
    if (LangProxy* proxy = node->GetComponent<LangProxy>()) return proxy;
    // Added by code: the text comes from the caller, not from the label on creation.
    return node->AddComponent<LangProxy>(true);
}

void LangUtil::SetText(platform::Text* label, std::string_view key) {
    if (!label || !label->GetNode()) {
        platform::Log::Error("SetText without a label: " + std::string(key));
        return;
    }
    LangProxy* proxy = ProxyOf(label);
    proxy->langKey = std::string(key);
    // Left in place, old arguments would send the next Apply down the format path.
    proxy->langValue.reset();
    label->SetText(LangText::GetValue(key));
}

void LangUtil::SetTextFormat(platform::Text* label, std::string_view key, const TextArgs& args) {
    if (!label || !label->GetNode()) {
        platform::Log::Error("SetTextFormat without a label: " + std::string(key));
        return;
    }
    LangProxy* proxy = ProxyOf(label);
    proxy->langKey = std::string(key);
    proxy->langValue = args;
    label->SetText(LangText::GetValueParam(key, args));
}

}  // namespace game
