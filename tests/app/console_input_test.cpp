// Console input the QA tools may send by mistake, on one in-process game:
// every answer stays one line of JSON or an error line, and the console goes on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/console.h"
#include "economy/currency_mgr.h"
#include "support/engine_fixture.h"

namespace {

// The base set-up must run first, because the console is built on the host it prepares. The 120
// frames then bring the game to the state "Main", which the check test below expects.
class ConsoleInputTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        console = std::make_unique<app::Console>(*host);
        Frames(120);
    }
    std::unique_ptr<app::Console> console;
};

TEST_F(ConsoleInputTest, BytesThatAreNotUtf8AreRefusedAndTheConsoleGoesOn) {
    // Each line breaks UTF-8 in another way: a three-byte lead followed by a quote, an overlong
    // slash, an encoded surrogate half and a four-byte sequence cut short.
    for (const std::string& line : {std::string("text \"Lv {0}\xee\" 3"), std::string("lang \xc0\xaf"),
                                   std::string("kv get \xed\xa0\x80"), std::string("acnum \xf0\x9f\x98")}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(console->Execute(line), "error: the line is not valid UTF-8 text");
    }
    // The same command with well-formed two-byte and four-byte characters has to pass, so the
    // refusal concerns bad bytes and not everything beyond ASCII.
    const std::string text = console->Execute("text \"Lv {0} \xc3\xbc \xf0\x9f\x98\x80\" 3");
    EXPECT_TRUE(nlohmann::json::accept(text)) << text;
    EXPECT_TRUE(nlohmann::json::parse(console->Execute("check"))["ok"].get<bool>());
}

TEST_F(ConsoleInputTest, SavedTextThatIsNotUtf8StillDumpsAsJson) {
    // The literal is split before b because a hex escape takes in every hex digit that follows it.
    engine().Store().SetString("Broken", std::string("a\xff\xfe" "b"));
    const std::string dump = console->Execute("kv dump");
    EXPECT_TRUE(nlohmann::json::accept(dump)) << dump;
    const std::string one = console->Execute("kv get Broken");
    ASSERT_TRUE(nlohmann::json::accept(one)) << one;
    EXPECT_EQ(nlohmann::json::parse(one)["type"], "string");
}

TEST_F(ConsoleInputTest, CheckReportsABrokenRuleInReadableWords) {
    EXPECT_EQ(console->Execute("check"), R"({"ok":true,"problems":[],"state":"Main"})");
    console->Execute("give gold 1000");
    // Gold is set directly on the manager, so the negative amount does not come from a console
    // command.
    game::CurrencyMgr::Instance().SetGold(-5);
    const auto j = nlohmann::json::parse(console->Execute("check"));
    EXPECT_FALSE(j["ok"].get<bool>());
    EXPECT_EQ(j["problems"][0], "gold is -5, not a whole non-negative number");
}

}  // namespace
