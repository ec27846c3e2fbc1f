// Localised labels. A LangProxy on a text label's node remembers the text id
// (and format arguments) the label shows and re-reads it on every LangChange,
// so hidden screens follow a language switch too. Code puts a text id on a
// label only through LangUtil, which adds the proxy when it is missing:
//   LangUtil::SetText(label, "Collect");  LangUtil::SetTextFormat(label, "Lv {0}", {3});
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/bus/msg_args.h"
#include "core/i18n/text_format.h"
#include "platform/scene/component.h"

namespace platform {
class ComponentRegistry;
class Text;
}  // namespace platform

namespace game {

class LangProxy : public platform::Component {
public:
    LangProxy() = default;
    explicit LangProxy(bool dynamic) : isDynamic(dynamic) {}

    // Template data: the text id (may be empty: the label's own text is the id)
    // and whether code sets the text instead of the proxy on creation.
    std::string key;
    bool isDynamic = false;

    std::string langKey;                // text id shown now
    std::optional<TextArgs> langValue;  // its format arguments, if any
    platform::Text* txt = nullptr;      // the label on the same node

    void Awake() override;
    void OnDestroy() override;
    void OnLangChange(const MsgArgs& args);
    // Shows langKey (formatted with langValue when set) in the current language.
    void Apply();

    // Makes "LangProxy" with the fields "key" and "isDynamic" available to templates.
    static void Register(platform::ComponentRegistry& registry);

    // Expires when this proxy is deleted: lets holders tell it from a new one at the same address.
    std::weak_ptr<const void> AliveToken() const { return m_alive; }

private:
    bool m_registered = false;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

class LangUtil {
public:
    // Gives the label a LangProxy if it has none, records `key` (no arguments)
    // and shows the key's text.
    static void SetText(platform::Text* label, std::string_view key);
    // The same with format arguments.
    static void SetTextFormat(platform::Text* label, std::string_view key, const TextArgs& args);

private:
    static LangProxy* ProxyOf(platform::Text* label);
};

}  // namespace game
