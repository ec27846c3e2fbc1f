// Fuzzes the QA console's command parser: each input line goes to
// Console::Execute on one running headless game (in-memory save). The answer
// must be one line: JSON or "error: ...". Commands that run frames are capped
// at 120 frames per line so an input cannot stall the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/console.h"
#include "app/game_host.h"
#include "core/state/game_state_mgr.h"
#include "platform/log.h"
#include "platform/number_text.h"

namespace {

// Kept to the end of the process: destroying the game after the table caches'
// statics are gone would touch freed memory.
app::GameHost* g_host = nullptr;
app::Console* g_console = nullptr;

// The first two words as the console splits them (blanks, double quotes).
void FirstWords(const std::string& line, std::string& word, std::string& arg) {
    std::string* out[] = {&word, &arg};
    size_t i = 0;
    for (std::string* w : out) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) return;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') w->push_back(line[i++]);
            if (i < line.size()) ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') w->push_back(line[i++]);
        }
    }
}

bool TooSlow(const std::string& line) {
    std::string word, arg;
    FirstWords(line, word, arg);
    double v = 0;
    if (word == "frames" || word == "seconds") return platform::ParseDouble(arg, v) && v * (word == "seconds" ? 60 : 1) > 120;
    return word == "quit";  // ends the process in the real console; here it would only mark the flag
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEchoToStderr(false);
    app::GameOptions options;
    options.memorySave = true;
    options.clockUnixSeconds = 1700000000;
    g_host = new app::GameHost(options);
    g_console = new app::Console(*g_host);
    for (int i = 0; i < 600 && game::GameStateMgr::Instance().curState != game::GameState::Main; ++i)
        g_host->StepFrame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line) && count++ < 16) {
        if (TooSlow(line)) continue;
        const std::string answer = g_console->Execute(line);
        if (answer.find('\n') != std::string::npos) std::abort();
        if (answer.rfind("error: ", 0) != 0 && !answer.empty() && !nlohmann::json::accept(answer)) std::abort();
    }
    platform::Log::ClearCaptured();
    return 0;
}
