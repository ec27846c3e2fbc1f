/*
 * Checks that labels show their text in the current language and change with it. A LangProxy
 * beside a label holds an id and, for formatted text, the arguments; LangUtil sets them from code
 * and adds a proxy where there is none. A language switch reaches the proxies through the
 * LangChange message, so the tests count its handlers to find proxies that listen twice or too
 * long. The rows loaded by the fixture supply the German and Chinese texts.
 */
#include "core/i18n/lang_proxy.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/bus/send.h"
#include "core/i18n/language_mgr.h"
#include "core/refdata/ref_language.h"
#include "platform/scene/node.h"
#include "platform/template/component_registry.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using testing_support::EngineTest;

class LangProxyTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AddRow("Collect", "Einsammeln", "收集");
        AddRow("Lv {0}", "Stufe {0}", "等级{0}");
        // The empty Chinese cell is there to test the fallback to the id.
        AddRow("Max", "Maximal", "");
    }
    static void AddRow(const std::string& key, const std::string& de, const std::string& cn) {
        auto row = std::make_unique<RefLanguage>();
        row->Key = key;
        row->DE = de;
        row->CN = cn;
        RefLanguage::cacheMap.Set(key, std::move(row));
    }
    // A label node built inactive, as a template instance is, then shown.
    platform::Text* Label(const std::string& text, const std::string& proxyKey, bool withProxy = true,
                          bool dynamic = false) {
        platform::Node* node = scene().CreateNode("Text");
        // The text, key and dynamic flag are filled in while the node is hidden, so they are in
        // place when the label is first shown.
        node->SetActive(false);
        auto* label = node->AddComponent<platform::Text>();
        label->SetText(text);
        if (withProxy) {
            auto* proxy = node->AddComponent<LangProxy>();
            proxy->key = proxyKey;
            proxy->isDynamic = dynamic;
        }
        node->SetActive(true);
        return label;
    }
    static void Use(SystemLanguage lang) { LanguageMgr::Instance().SetCurLang(lang); }
    // Each listening proxy adds one handler, so this number reveals both duplicates and leftovers.
    static size_t Listeners() { return Send::Instance().HandlerCount(SendType::LangChange); }
};

TEST_F(LangProxyTest, TemplateLabelsShowTheirKeyAndFollowSwitches) {
    Use(SystemLanguage::German);
    platform::Text* byKey = Label("placeholder", "Collect");
    platform::Text* byText = Label("Max", "");  // no key: the label's own text is the id
    EXPECT_EQ(byKey->GetText(), "Einsammeln");
    EXPECT_EQ(byText->GetText(), "Maximal");

    Use(SystemLanguage::ChineseSimplified);
    EXPECT_EQ(byKey->GetText(), "收集");
    EXPECT_EQ(byText->GetText(), "Max");  // empty cell: the id
    Use(SystemLanguage::English);
    EXPECT_EQ(byKey->GetText(), "Collect");
}

TEST_F(LangProxyTest, DynamicLabelsKeepTheirTextUntilCodeSetsIt) {
    Use(SystemLanguage::German);
    platform::Text* label = Label("0", "Collect", true, true);
    // The given key is not applied when the label is shown; a dynamic label keeps its "0" until
    // code sets a text.
    EXPECT_EQ(label->GetText(), "0");
    EXPECT_EQ(Listeners(), 1u);  // still follows switches once code sets a text
    LangUtil::SetText(label, "Collect");
    EXPECT_EQ(label->GetText(), "Einsammeln");
}

TEST_F(LangProxyTest, SetTextAddsAProxyOnce) {
    Use(SystemLanguage::German);
    platform::Text* label = Label("", "", false);
    LangUtil::SetText(label, "Collect");
    // The second call must reuse the proxy made by the first. Two proxies on one label would both
    // answer a switch, each with its own id.
    LangUtil::SetText(label, "Max");
    EXPECT_EQ(label->GetText(), "Maximal");
    std::vector<LangProxy*> proxies;
    label->GetNode()->GetComponents(proxies);
    ASSERT_EQ(proxies.size(), 1u);
    EXPECT_EQ(proxies[0]->langKey, "Max");
    EXPECT_EQ(Listeners(), 1u);
    Use(SystemLanguage::English);
    // The switch has to use the latest id, "Max", not the first one.
    EXPECT_EQ(label->GetText(), "Max");
}

TEST_F(LangProxyTest, FormattedLabelsKeepTheirArgumentsAcrossSwitches) {
    Use(SystemLanguage::German);
    platform::Text* label = Label("", "", false);
    // The argument is stored with the id, so a switch can format the new language's text again:
    // "Stufe 7" becomes "等级7" with no further call from code.
    LangUtil::SetTextFormat(label, "Lv {0}", {7});
    EXPECT_EQ(label->GetText(), "Stufe 7");
    Use(SystemLanguage::ChineseSimplified);
    EXPECT_EQ(label->GetText(), "等级7");

    // A plain text afterwards drops the arguments.
    LangUtil::SetText(label, "Lv {0}");
    // The braces now stay as they are; a 7 here would mean that the old argument was still stored.
    EXPECT_EQ(label->GetText(), "等级{0}");
    Use(SystemLanguage::German);
    EXPECT_EQ(label->GetText(), "Stufe {0}");
}

TEST_F(LangProxyTest, HiddenLabelsAreUpdatedBeforeTheyShowAgain) {
    Use(SystemLanguage::English);
    platform::Text* label = Label("", "Collect");
    platform::Node* window = scene().CreateNode("Win_Setting");
    label->GetNode()->SetParent(window);
    // Hiding the parent makes the label inactive too. Its proxy must go on listening, or the label
    // would show the old language when the window opens again.
    window->SetActive(false);
    Use(SystemLanguage::German);
    // Read while the window is still hidden, so the update cannot have come from showing it.
    EXPECT_EQ(label->GetText(), "Einsammeln");
}

TEST_F(LangProxyTest, CodeSetTextOnANeverShownLabelSurvivesItsFirstShow) {
    Use(SystemLanguage::German);
    platform::Node* node = scene().CreateNode("Text");
    node->SetActive(false);
    auto* label = node->AddComponent<platform::Text>();
    LangUtil::SetText(label, "Collect");
    // The first show must not replace the id set by code with the label's own text, which is
    // "Einsammeln" by now.
    node->SetActive(true);
    // The switch tells the two cases apart: with the right id English shows "Collect", while the
    // German text taken as an id would not give that.
    Use(SystemLanguage::English);
    EXPECT_EQ(label->GetText(), "Collect");
    EXPECT_EQ(node->GetComponent<LangProxy>()->langKey, "Collect");
}

TEST_F(LangProxyTest, ProxyWithoutLabelAndDestroyedProxiesDoNotListen) {
    platform::Node* bare = scene().CreateNode("NoText");
    bare->AddComponent<LangProxy>()->key = "Collect";
    // With no text component beside it the proxy has nothing to update, so it does not register.
    EXPECT_EQ(Listeners(), 0u);

    platform::Text* label = Label("", "Collect");
    EXPECT_EQ(Listeners(), 1u);
    // Destroyed at once, so the handler count can be checked without running a frame.
    scene().DestroyImmediate(label->GetNode());
    EXPECT_EQ(Listeners(), 0u);
    Use(SystemLanguage::German);  // must not reach the destroyed label
}

TEST_F(LangProxyTest, MissingLabelIsLogged) {
    LangUtil::SetText(nullptr, "Collect");
    LangUtil::SetTextFormat(nullptr, "Lv {0}", {1});
    // Both messages carry the id, which tells a maintainer which text had no label.
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "SetText without a label: Collect"));
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "SetTextFormat without a label: Lv {0}"));
}

TEST_F(LangProxyTest, TemplatesCanSetKeyAndDynamic) {
    platform::ComponentRegistry registry;
    LangProxy::Register(registry);
    auto info = registry.Find("LangProxy");
    ASSERT_NE(info, nullptr);
    // FindField gives an index, so 0 is a valid hit and only a negative value means that templates
    // cannot set the field.
    EXPECT_GE(info->FindField("key"), 0);
    EXPECT_GE(info->FindField("isDynamic"), 0);
}

}  // namespace
}  // namespace game
