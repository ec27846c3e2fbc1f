/*
 * Checks a JSON reader against a reference: the same text goes to JsonDocument::Parse and to
 * nlohmann's parser, and SameTree then walks both results side by side. The reference result
 * decides what is expected, so the table of texts carries no expected values of its own. A second
 * test compares the conversions of numbers to float, int64 and double. The nesting limit is the
 * reader's own rule, so that test builds its texts from kMaxDepth and uses no reference.
 */
#include "platform/assets/json_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {
namespace {

using nlohmann::json;

// Same kinds, same values bit for bit, same member order as nlohmann's tree.
::testing::AssertionResult SameTree(const JsonValue& v, const json& j, const std::string& at = "$") {
    // Failures carry the path from the root, such as "$.c.z: want null". Each recursive call
    // extends the path, and callers return the failure unchanged, so the message names the node
    // that differs.
    auto differs = [&](const std::string& what) { return ::testing::AssertionFailure() << at << ": " << what; };
    switch (j.type()) {
        case json::value_t::null:
            if (!v.IsNull()) return differs("want null");
            break;
        case json::value_t::boolean:
            if (!v.IsBoolean() || v.AsBool() != j.get<bool>()) return differs("want " + j.dump());
            break;
        case json::value_t::number_integer:
            // The exact kind matters, not just the value: nlohmann keeps "0" as unsigned but "-0"
            // as a signed integer 0.
            if (v.GetKind() != JsonValue::Kind::Integer || v.AsInt64() != j.get<int64_t>())
                return differs("want integer " + j.dump());
            break;
        case json::value_t::number_unsigned:
            // 18446744073709551615 is the largest value that lands here; one more no longer fits
            // 64 bits and becomes a float.
            if (v.GetKind() != JsonValue::Kind::Unsigned || v.AsUint64() != j.get<uint64_t>())
                return differs("want unsigned " + j.dump());
            break;
        case json::value_t::number_float: {
            const double want = j.get<double>(), got = v.AsDouble();
            // Compared as bytes because == would take -0.0 and 0.0 for equal.
            if (!v.IsFloat() || std::memcmp(&want, &got, sizeof want) != 0) return differs("want float " + j.dump());
            break;
        }
        case json::value_t::string:
            if (!v.IsString() || v.AsString() != j.get_ref<const std::string&>()) return differs("want " + j.dump());
            break;
        case json::value_t::array: {
            if (!v.IsArray() || v.Size() != j.size()) return differs("want array of " + std::to_string(j.size()));
            // The sizes were compared first, so the index is valid in both arrays.
            for (size_t i = 0; i < j.size(); ++i)
                if (auto r = SameTree(v.Items()[i], j[i], at + "[" + std::to_string(i) + "]"); !r) return r;
            break;
        }
        case json::value_t::object: {
            if (!v.IsObject() || v.Size() != j.size()) return differs("want object of " + std::to_string(j.size()));
            size_t i = 0;
            // nlohmann's default object is sorted by key and keeps the last value of a repeated
            // key. {"k":1,"j":2,"k":3,"i":4,"k":5} must therefore give three members: i = 4, j =
            // 2, k = 5.
            for (auto it = j.begin(); it != j.end(); ++it, ++i) {
                const auto& m = v.Members()[i];
                if (m.key != it.key())
                    return differs("member " + std::to_string(i) + " is \"" + std::string(m.key) + "\", want \"" + it.key() + "\"");
                if (auto r = SameTree(m.value, it.value(), at + "." + it.key()); !r) return r;
                // Addresses are compared, so Find must return the listed member itself, not merely
                // one with an equal value.
                if (v.Find(it.key()) != &m.value) return differs("Find(\"" + it.key() + "\") misses");
            }
            break;
        }
        default: return differs("unexpected kind");
    }
    return ::testing::AssertionSuccess();
}

// Every case is judged against nlohmann's own parser: accepted or refused alike, and the same tree.
TEST(JsonValueTest, AcceptsAndReadsExactlyWhatNlohmannDoes) {
    using namespace std::string_literals;
    // Texts with a NUL inside need the s suffix; built from a plain literal, the string would end
    // at the first NUL and the case would test something else.
    const std::string cases[] = {
        // structure and white space
        "{}", "[]", " \t\n\r{ \"a\" : [ 1 , 2 ] } \n", "[[], {}, [[]]]", "", "   ", "{", "]", "[1,]", "[,1]", "[1 2]",
        "{\"a\":1,}", "{\"a\" 1}", "{1:2}", "{\"a\":}", "[1]]", "{}{}", "[1]x",
        // byte order mark and NUL bytes
        "\xEF\xBB\xBF{\"a\":1}", "\xEF\xBB{}", "\xEF{}", "{} \xEF\xBB\xBF", "{}\0trailing"s, "\0{}"s, "[1\0]"s,
        // literals
        "true", "false", "null", "tru", "nul", "True", "[true false]", "NaN", "Infinity", "-Infinity",
        // numbers
        "0", "-0", "01", "-01", "-", "+1", "1.", ".5", "1.5e", "1e+", "1e5", "1E+5", "1e-5", "-1.25e-3", "0.1",
        "3.4028235e38", "1e400", "-1e400", "1e-400", "2.2250738585072011e-308", "16777217", "-16777217",
        "9007199254740993", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "123456789012345678901234567890", "[1.5,-2,3e2]",
        // strings and escapes
        "\"\"", "\"plain\"", "\"a\\u0041\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\u00e9\\u20AC\\ud83d\\ude00\"",
        "\"\\u0000\"", "\"\\ud83d\"", "\"\\ude00\"", "\"\\ud83d\\u0041\"", "\"\\ud83dx\"", "\"\\u12\"", "\"\\u12G4\"",
        "\"\\x\"", "\"\\\"", "\"unterminated", "\"tab\there\"", "\"line\nbreak\"", "\"\x1f\"", "\"\x7f\"",
        // UTF-8 in strings
        "\"\xC3\xA9\"", "\"\xE2\x82\xAC\"", "\"\xF0\x9F\x98\x80\"", "\"\xF4\x8F\xBF\xBF\"", "\"\xC0\x80\"",
        "\"\xC1\xBF\"", "\"\xE0\x80\x80\"", "\"\xED\xA0\x80\"", "\"\xED\x9F\xBF\"", "\"\xF0\x80\x80\x80\"",
        "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\xFF\"", "\"\x80\"", "\"\xC3\"", "\"\xE2\x82\"",
        // object order and repeated keys
        "{\"b\":1,\"a\":2,\"c\":{\"z\":[],\"y\":null}}", "{\"a\":1,\"a\":2}", "{\"k\":1,\"j\":2,\"k\":3,\"i\":4,\"k\":5}",
        "{\"B\":1,\"a\":2,\"_\":3,\"\":4,\"\xC3\xA9\":5,\"ab\":6,\"a\":7}",
        "{\"q\":1,\"p\":2,\"o\":3,\"n\":4,\"m\":5,\"l\":6,\"k\":7,\"j\":8,\"i\":9,\"h\":10,\"g\":11,\"f\":12,"
        "\"e\":13,\"d\":14,\"c\":15,\"b\":16,\"a\":17,\"b\":18}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE("text: " + text);
        // Without exceptions a refused text gives a discarded value, as "1e400" does because it
        // overflows a double.
        const json want = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        const std::optional<JsonDocument> got = JsonDocument::Parse(text);
        // Stops the test on a disagreement, while a differing tree below lets the remaining texts
        // run.
        ASSERT_EQ(got.has_value(), !want.is_discarded());
        if (got) {
            EXPECT_TRUE(SameTree(got->Root(), want));
        }
    }
}

TEST(JsonValueTest, NumbersConvertLikeNlohmann) {
    // An integer becomes a float directly, not through a double (16777217 and 2^60+1 round differently).
    const std::string text = "[16777217, -16777217, 1152921504606846977, 18446744073709551615, 0.1, -0, 2.5e-3]";
    const json want = json::parse(text);
    const std::optional<JsonDocument> got = JsonDocument::Parse(text);
    ASSERT_TRUE(got);
    for (size_t i = 0; i < want.size(); ++i) {
        // Bytes again, for the sign of zero: "-0" is held as an integer, so its float must be +0.
        const float a = want[i].get<float>(), b = got->Root().Items()[i].AsFloat();
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
        // Values that don't fit are covered too: 18446744073709551615 wraps to -1, and 0.1 is cut
        // to 0.
        EXPECT_EQ(want[i].get<int64_t>(), got->Root().Items()[i].AsInt64()) << i;
        EXPECT_EQ(want[i].get<double>(), got->Root().Items()[i].AsDouble()) << i;
    }
}

TEST(JsonValueTest, DeepNestingIsReadWithoutRecursionUpToTheLimit) {
    // nested(2) is "[[]]": the innermost array is empty and each one around it holds a single
    // item.
    const auto nested = [](int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); };
    // Starts as true so that the check below proves a successful parse clears it.
    bool tooDeep = true;
    std::optional<JsonDocument> ok = JsonDocument::Parse(nested(JsonDocument::kMaxDepth), &tooDeep);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(tooDeep);
    EXPECT_EQ(ok->Root().Size(), 1u);

    // The limit is inclusive: kMaxDepth levels were read above, and one more is refused.
    EXPECT_FALSE(JsonDocument::Parse(nested(JsonDocument::kMaxDepth + 1), &tooDeep));
    EXPECT_TRUE(tooDeep);
    // The flag is still true from the parse before, so this also shows that a failure of another
    // sort resets it.
    EXPECT_FALSE(JsonDocument::Parse("[[1]", &tooDeep));
    EXPECT_FALSE(tooDeep) << "a plain syntax error is not a depth problem";
}

}  // namespace
}  // namespace platform
