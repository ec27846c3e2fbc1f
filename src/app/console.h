// The QA console: text commands, one per line, each answered with one line
// (JSON where structured). Subsystems add their commands with Register().
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_host.h"

namespace app {

class Console {
public:
    using Args = std::vector<std::string>;
    // Returns the answer line; throw ConsoleError for a bad argument.
    using Handler = std::function<std::string(const Args&)>;

    explicit Console(GameHost& host);

    void Register(const std::string& name, const std::string& usage, Handler handler);
    // Runs one command line and returns its answer.
    std::string Execute(const std::string& line);
    bool QuitRequested() const { return m_quit; }
    // Reads commands until "quit" or the end of input (which quits too).
    int Run(std::istream& in, std::ostream& out);

    // The `state` object. Subsystems add their own fields with AddStateField, so
    // that each keeps its report next to its commands.
    nlohmann::json StateJson() const;
    void AddStateField(const std::string& field, std::function<nlohmann::json()> value);
    GameHost& Host() { return m_host; }

private:
    struct Command {
        std::string usage;
        Handler handler;
    };
    void RegisterCoreCommands();

    GameHost& m_host;
    std::map<std::string, Command> m_commands;
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> m_stateFields;
    bool m_quit = false;
};

struct ConsoleError {
    std::string message;
};

// Argument helpers that throw ConsoleError with a readable message.
int64_t ArgInt(const Console::Args& args, size_t index, const char* what);
double ArgDouble(const Console::Args& args, size_t index, const char* what);
const std::string& ArgString(const Console::Args& args, size_t index, const char* what);

}  // namespace app
