/*
 * Checks that LangLabel, which remembers what it last set on a label, never lets that memory
 * change the result. The main test drives one label through the memo and a twin directly through
 * LangUtil, and compares text, id and stored arguments after each step. Other tests give one memo
 * two labels, destroy the proxy or label it knew, or pass no label at all. The last test covers
 * the argument comparison, where values that are equal as numbers can still differ as text.
 */
#include "core/i18n/lang_label.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <tuple>

#include "core/i18n/lang_proxy.h"
#include "core/i18n/language_mgr.h"
#include "core/refdata/ref_language.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace game {
namespace {

using testing_support::EngineTest;

class LangLabelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Only the German column is filled, so in English these ids show as themselves.
        AddRow("Collect", "Einsammeln");
        AddRow("Lv {0}", "Stufe {0}");
        AddRow("Max", "Maximal");
        Use(SystemLanguage::German);
    }
    static void AddRow(const std::string& key, const std::string& de) {
        auto row = std::make_unique<RefLanguage>();
        row->Key = key;
        row->DE = de;
        RefLanguage::cacheMap.Set(key, std::move(row));
    }
    platform::Text* Label(bool shown = true) {
        platform::Node* node = scene().CreateNode("Text");
        // The node is hidden before the text component is added, so with false the label is never
        // active at any point.
        node->SetActive(shown);
        return node->AddComponent<platform::Text>();
    }
    static void Use(SystemLanguage lang) { LanguageMgr::Instance().SetCurLang(lang); }
    static LangProxy* Proxy(platform::Text* label) { return label->GetNode()->GetComponent<LangProxy>(); }
};

// Every step is done to a label through LangLabel and to a twin straight through LangUtil:
// text, text id and arguments must always agree, whatever happened to the label in between.
TEST_F(LangLabelTest, ShowsWhatLangUtilWouldAfterEveryKindOfChange) {
    for (const bool shown : {true, false}) {
        platform::Text* label = Label(shown);
        platform::Text* twin = Label(shown);
        LangLabel memo;
        using Step = std::function<void(platform::Text*, bool viaMemo)>;
        // The key is captured by value because the step outlives this call. The memo is captured
        // by reference so that all steps share one memory.
        auto set = [&](std::string key) {
            return Step([&memo, key](platform::Text* l, bool viaMemo) {
                if (viaMemo) memo.SetText(l, key);
                else LangUtil::SetText(l, key);
            });
        };
        auto format = [&](std::string key, TextArgs args) {
            return Step([&memo, key, args](platform::Text* l, bool viaMemo) {
                if (viaMemo) memo.SetTextFormat(l, key, args);
                else LangUtil::SetTextFormat(l, key, args);
            });
        };
        // Passes false whatever the caller asked, so the change bypasses the memo even on its own
        // label. The memo then holds an outdated memory that the next step must not trust.
        auto both = [](Step step) { return Step([step](platform::Text* l, bool) { step(l, false); }); };
        // The order matters, as each step starts from the state the last one left. After "Max" is
        // set from elsewhere the label shows "Maximal" while the memo last set "Collect", so "back
        // to the first" must not be skipped as a repeat. Likewise 0.0 and -0.0 compare equal but
        // are shown differently.
        const std::pair<const char*, Step> steps[] = {
            {"first set", set("Collect")},
            {"same again", set("Collect")},
            {"text set from elsewhere", both([](platform::Text* l, bool) { l->SetText("changed"); })},
            {"same after it", set("Collect")},
            {"proxy set from elsewhere to a text of its own", both(set("Max"))},
            {"back to the first", set("Collect")},
            {"language switch", both([](platform::Text*, bool) { Use(SystemLanguage::English); })},
            {"same id in the new language", set("Collect")},
            {"switch back", both([](platform::Text*, bool) { Use(SystemLanguage::German); })},
            {"formatted", format("Lv {0}", {7})},
            {"formatted again", format("Lv {0}", {7})},
            {"other argument", format("Lv {0}", {8})},
            {"plain id that was formatted", set("Lv {0}")},
            {"zero", format("Lv {0}", {0.0})},
            {"negative zero", format("Lv {0}", {-0.0})},
            {"an int where a double was", format("Lv {0}", {0})},
        };
        for (const auto& [what, step] : steps) {
            step(label, true);
            step(twin, false);
            ASSERT_EQ(label->GetText(), twin->GetText()) << what << (shown ? "" : " (never shown)");
            // Equal text is not enough: a wrong id or missing arguments would only show at a later
            // language switch.
            ASSERT_EQ(Proxy(label)->langKey, Proxy(twin)->langKey) << what;
            ASSERT_EQ(Proxy(label)->langValue.has_value(), Proxy(twin)->langValue.has_value()) << what;
        }
        // The last step formats the integer 0 in German, so "Stufe {0}" becomes "Stufe 0".
        EXPECT_EQ(label->GetText(), "Stufe 0");
    }
}

TEST_F(LangLabelTest, OneMemoForTwoLabelsSetsEachOfThem) {
    platform::Text* a = Label();
    platform::Text* b = Label();
    LangLabel memo;
    memo.SetText(a, "Collect");
    // The id is the same as in the call before but the label is not. A memo that compared only the
    // id would leave the second label empty.
    memo.SetText(b, "Collect");
    EXPECT_EQ(a->GetText(), "Einsammeln");
    EXPECT_EQ(b->GetText(), "Einsammeln");
}

// The memo must not trust a proxy it saw before once that proxy, or the label, is gone: the label
// is then given a proxy of its own again, as LangUtil would.
TEST_F(LangLabelTest, ALabelWhoseProxyOrNodeWentAwayGetsAProxyAgain) {
    using Change = std::function<platform::Text*(platform::Text*)>;
    const std::pair<const char*, Change> changes[] = {
        {"proxy destroyed this frame",
         [](platform::Text* l) {
             // No frame runs after this, so the memo meets a proxy that was destroyed only a
             // moment ago.
             l->GetNode()->DestroyComponent(Proxy(l));
             return l;
         }},
        {"proxy destroyed and removed",
         [this](platform::Text* l) {
             l->GetNode()->DestroyComponent(Proxy(l));
             // The frame lets the removal finish, so a pointer kept by the memo would no longer
             // refer to a live proxy.
             Frames(1);
             return l;
         }},
        {"label's node removed, a new label made",
         [this](platform::Text* l) {
             scene().Destroy(l->GetNode());
             Frames(1);
             // The new label may even get the address of the old one, so an equal pointer does not
             // prove that it is the same label.
             return Label();
         }},
    };
    for (const auto& [what, change] : changes) {
        LangLabel memo;
        platform::Text* label = Label();
        memo.SetText(label, "Collect");
        // The change decides which label is used from here on, since in the last case the old one
        // no longer exists.
        label = change(label);
        memo.SetText(label, "Collect");
        ASSERT_NE(Proxy(label), nullptr) << what;
        EXPECT_EQ(Proxy(label)->langKey, "Collect") << what;
        EXPECT_EQ(label->GetText(), "Einsammeln") << what;
    }
}

TEST_F(LangLabelTest, AMissingLabelIsLoggedEveryTime) {
    LangLabel memo;
    memo.SetText(nullptr, "Collect");
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "SetText without a label: Collect"));
    // With the log emptied, the second check can only be met by the second call. The memo must not
    // treat a repeated missing label as already done.
    platform::Log::ClearCaptured();
    memo.SetText(nullptr, "Collect");
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "SetText without a label: Collect"));
}

TEST(TextArgTest, SameAsTellsApartWhatIsShownDifferently) {
    // Plain == would be wrong at both ends: it calls 0.0 and -0.0 equal, though their texts
    // differ, and NaN unequal to itself, though it is shown the same. The type counts as well, so
    // 0 differs from 0.0 and true from 1, while a literal and a std::string with the same
    // characters match.
    const std::tuple<TextArg, TextArg, bool> cases[] = {
        {7, 7, true},          {7, 8, false},        {0.0, -0.0, false},        {0.f, -0.f, false},
        {1.5, 1.5, true},      {0, 0.0, false},      {"a", std::string("a"), true}, {true, 1, false},
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), true},
    };
    for (const auto& [a, b, same] : cases) EXPECT_EQ(a.SameAs(b), same) << a.ToText() << " / " << b.ToText();
}

}  // namespace
}  // namespace game
