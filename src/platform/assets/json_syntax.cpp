/*
 * Runs nlohmann's event parser over a text with a handler that stores no values, so the only thing
 * it yields is the wording of an error. Value events return true to let the parser go on, while
 * parse_error records the text and returns false, which ends the parse.
 */
#include "platform/assets/json_syntax.h"

#include <nlohmann/json.hpp>

namespace platform {
namespace {

using json = nlohmann::json;

struct SyntaxErrorCatcher : nlohmann::json_sax<json> {
    std::string message;
    // The base class declares these handlers pure virtual, so each needs a body although its value
    // is dropped.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        if (!message.empty() && message[0] == '[') {
            // The tag ends at the first "] ", two characters that go with it; a message without
            // that mark stays whole.
            const size_t close = message.find("] ");
            if (close != std::string::npos) message.erase(0, close + 2);
        }
        return false;
    }
};

}  // namespace

std::string JsonSyntaxError(std::string_view text) {
    SyntaxErrorCatcher catcher;
    json::sax_parse(text.begin(), text.end(), &catcher);
    return catcher.message;
}

}  // namespace platform
