// A label that code sets through LangUtil over and over, mostly with the same text id (a price
// tag on every change of gold, a level): the id is looked up and formatted again only when the
// id or its arguments change, the language changed, or the label or its proxy was set from
// elsewhere since. The label shows exactly what LangUtil would have set.
//   LangLabel m_cost;  m_cost.SetText(txtCost, "$" + price);  m_cost.SetTextFormat(txtLv, "Lv {0}", {lv});
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/i18n/system_language.h"
#include "core/i18n/text_format.h"

namespace platform {
class Text;
}  // namespace platform

namespace game {

class LangProxy;

class LangLabel {
public:
    // LangUtil::SetText(label, key), unless the label already shows it.
    void SetText(platform::Text* label, std::string_view key);
    // LangUtil::SetTextFormat(label, key, args), unless the label already shows it.
    void SetTextFormat(platform::Text* label, std::string_view key, const TextArgs& args);

private:
    void Set(platform::Text* label, std::string_view key, const TextArgs* args);
    bool Shows(const platform::Text* label, std::string_view key, const TextArgs* args) const;

    // Only compared: the label is the caller's. The proxy is read only while its token lives, and
    // must still be the label's (a label or proxy made anew may take an old address).
    const platform::Text* m_label = nullptr;
    LangProxy* m_proxy = nullptr;
    std::weak_ptr<const void> m_proxyAlive;
    uint32_t m_components = 0;  // the label node's components version after the last set
    SystemLanguage m_lang{};
    std::string m_shown;  // the label's text right after the last set
};

}  // namespace game
