/*
 * Turns text lines into command calls. Run reads a line, and Execute splits it into words, checks
 * its bytes, looks up the first word and passes the whole word list to that command's handler, so
 * a handler's own arguments start at index 1. The constructor fills the command table before any
 * line can run: first the core commands, then one free function per command group. Handlers and
 * argument helpers report bad input by throwing ConsoleError, which Execute turns into a single
 * error line. The state report is read afresh from the game's singletons and the engine clock on
 * each call, then extended with the fields added from outside.
 */
#include "app/console.h"

#include <istream>
#include <ostream>

#include "app/invariants.h"
#include "core/state/battle_mgr.h"
#include "core/state/game_state_mgr.h"
#include "core/state/launch.h"
#include "economy/currency_mgr.h"
#include "economy/island_mgr.h"
#include "platform/kv/key_value_store.h"
#include "platform/number_text.h"

namespace app {

// Declared by hand here, not through a header, so a changed parameter list must be changed here
// too or linking fails.
void RegisterEconomyCommands(Console& console);
void RegisterUtilCommands(Console& console);
void RegisterUiCommands(Console& console);
void RegisterWorldCommands(Console& console);
void RegisterBuildCommands(Console& console);
void RegisterScreenCommands(Console& console);
void RegisterRenderCommands(Console& console);
nlohmann::json IslandsJson();
nlohmann::json UpgradesJson();

namespace {

// Words separated by blanks; a word in double quotes may hold blanks ("Lv {0}").
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Blanks at the end of the line stop here and add no empty word.
        if (i >= line.size()) break;
        std::string w;
        // A quote counts only at the start of a word: ab"c d" gives the two words ab"c and d". A
        // pair of quotes with nothing inside gives an empty word, which is kept.
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') w.push_back(line[i++]);
            // Steps over the closing quote. Without one, the word runs to the end of the line and
            // is still accepted.
            if (i < line.size()) ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') w.push_back(line[i++]);
        }
        words.push_back(w);
    }
    return words;
}

// Answers are JSON, which holds UTF-8 only: a line with other bytes is refused
// before any command sees it.
bool IsUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        // min is the smallest code point that needs this sequence length; cp collects the payload
        // bits. The bytes C3 A9 start with cp = 3, and the second byte makes it (3 << 6) | 0x29 =
        // 0xE9.
        unsigned min = 0, cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence sits at i + extra, so a sequence cut off by the end of the
        // line is refused before it is read.
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses code points written longer than needed (C0 80 decodes to 0, below 0x80),
        // surrogate halves and values past the Unicode range.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// The type tag picks which alternative is read, so tag and held value must agree, or std::get
// throws. String bytes go in unchecked; the caller must choose a dump mode that copes with them.
nlohmann::json EntryJson(const platform::KvEntry& e) {
    nlohmann::json j = {{"key", e.key}, {"type", platform::KvTypeName(e.type)}};
    switch (e.type) {
        case platform::KvType::Int: j["value"] = std::get<int>(e.value); break;
        case platform::KvType::Float: j["value"] = std::get<float>(e.value); break;
        case platform::KvType::String: j["value"] = std::get<std::string>(e.value); break;
    }
    return j;
}

}  // namespace

// A missing argument and unreadable text give the same message, and what must fit into it:
// "expected a frame count as a whole number".
int64_t ArgInt(const Console::Args& args, size_t index, const char* what) {
    int64_t v = 0;
    if (index >= args.size() || !platform::ParseInt64(args[index], v))
        throw ConsoleError{std::string("expected ") + what + " as a whole number"};
    return v;
}

double ArgDouble(const Console::Args& args, size_t index, const char* what) {
    double v = 0;
    if (index >= args.size() || !platform::ParseDouble(args[index], v))
        throw ConsoleError{std::string("expected ") + what + " as a number"};
    return v;
}

// Returns a reference into args, so it is valid only as long as that word list. An empty quoted
// word counts as present.
const std::string& ArgString(const Console::Args& args, size_t index, const char* what) {
    if (index >= args.size()) throw ConsoleError{std::string("expected ") + what};
    return args[index];
}

// Handlers capture this object by pointer or reference, so it must stay at the same address for as
// long as they can be called.
Console::Console(GameHost& host) : m_host(host) {
    RegisterCoreCommands();
    RegisterEconomyCommands(*this);
    RegisterUtilCommands(*this);
    RegisterUiCommands(*this);
    RegisterWorldCommands(*this);
    RegisterBuildCommands(*this);
    RegisterScreenCommands(*this);
    RegisterRenderCommands(*this);
}

// The function is kept and called at each state report, so whatever it captures must live as long
// as the console is used.
void Console::AddStateField(const std::string& field, std::function<nlohmann::json()> value) {
    m_stateFields.emplace_back(field, std::move(value));
}

// Registering a name a second time replaces the earlier command without notice.
void Console::Register(const std::string& name, const std::string& usage, Handler handler) {
    m_commands[name] = Command{usage, std::move(handler)};
}

nlohmann::json Console::StateJson() const {
    using namespace game;
    nlohmann::json j;
    j["state"] = EnumName(GameStateMgr::Instance().curState);
    j["battleState"] = EnumName(BattleMgr::Instance().state);
    j["leftTime"] = Launch::Exists() ? Launch::Instance().LeftTime() : 0;
    j["curIslandID"] = IslandMgr::Instance().CurIslandID();
    j["resetNumber"] = IslandMgr::Instance().ResetNumber();
    j["gold"] = CurrencyMgr::Instance().Gold();
    j["diamond"] = CurrencyMgr::Instance().Diamond();
    j["part"] = CurrencyMgr::Instance().Part();
    j["perSecondIncome"] = IslandMgr::Instance().PerSecondIncome();
    j["islands"] = IslandsJson();
    j["upgrades"] = UpgradesJson();
    j["frame"] = m_host.Engine().Time().frameCount;
    j["time"] = m_host.Engine().Time().time;
    // Added fields are written last and in the order they were added, so one that reuses a name
    // from above overwrites that value.
    for (const auto& [field, value] : m_stateFields) j[field] = value();
    return j;
}

void Console::RegisterCoreCommands() {
    // Reads the table when called, so commands registered later are listed too, sorted by name
    // because the table is a std::map.
    Register("help", "help: list the commands", [this](const Args&) {
        nlohmann::json j = nlohmann::json::array();
        for (const auto& [name, cmd] : m_commands) j.push_back(cmd.usage);
        return j.dump();
    });
    auto clock = [this] {
        const auto& t = m_host.Engine().Time();
        return nlohmann::json{{"frame", t.frameCount}, {"time", t.time}}.dump();
    };
    Register("frames", "frames N: run N frames at the fixed step", [this, clock](const Args& a) {
        const int64_t n = ArgInt(a, 1, "a frame count");
        if (n < 0) throw ConsoleError{"the frame count must not be negative"};
        m_host.StepFrames(n);
        return clock();
    });
    Register("seconds", "seconds S: advance game time by S seconds at the fixed step", [this, clock](const Args& a) {
        const double s = ArgDouble(a, 1, "seconds");
        if (s < 0 || s > 1e7) throw ConsoleError{"seconds must be between 0 and 10000000"};
        m_host.StepSeconds(s);
        return clock();
    });
    Register("state", "state: the game's state as one JSON object", [this](const Args&) { return StateJson().dump(); });
    Register("check", "check: the state rules (cash, levels, phases, boxes) that must always hold", [](const Args&) {
        const std::vector<std::string> problems = CheckInvariants();
        return nlohmann::json{{"ok", problems.empty()},
                              {"state", game::EnumName(game::GameStateMgr::Instance().curState)},
                              {"problems", problems}}
            .dump();
    });
    Register("kv", "kv get KEY | kv dump: read the save store", [this](const Args& a) {
        const std::string& sub = ArgString(a, 1, "get or dump");
        auto& store = m_host.Engine().Store();
        if (sub == "dump") {
            nlohmann::json j = nlohmann::json::array();
            for (const auto& e : store.Dump()) j.push_back(EntryJson(e));
            return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);  // a save may hold any bytes
        }
        if (sub == "get") {
            const std::string& key = ArgString(a, 2, "a key");
            for (const auto& e : store.Dump())
                if (e.key == key) return EntryJson(e).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            // An absent key is a normal answer, not an error. The key came from a line that passed
            // the UTF-8 check, so a strict dump can hold it.
            return nlohmann::json{{"key", key}, {"missing", true}}.dump();
        }
        throw ConsoleError{"kv takes get KEY or dump"};
    });
    Register("focus", "focus lost|gained: the application loses or regains the focus", [this](const Args& a) {
        const std::string& sub = ArgString(a, 1, "lost or gained");
        if (sub != "lost" && sub != "gained") throw ConsoleError{"focus takes lost or gained"};
        m_host.SetFocus(sub == "gained");
        return nlohmann::json{{"focus", sub}}.dump();
    });
    Register("quit", "quit: save, flush and exit", [this](const Args&) {
        m_host.Quit();
        // Run still prints this answer, then leaves its loop because of the flag and skips its own
        // call to Quit.
        m_quit = true;
        return nlohmann::json{{"quit", true}}.dump();
    });
}

std::string Console::Execute(const std::string& line) {
    const Args words = SplitWords(line);
    // Tested before the UTF-8 check, so a comment line may hold any bytes. An empty first word is
    // harmless here: index 0 of an empty std::string is the null character, and the lookup then
    // fails as an unknown command.
    if (words.empty() || words[0][0] == '#') return {};
    if (!IsUtf8(line)) return "error: the line is not valid UTF-8 text";
    auto it = m_commands.find(words[0]);
    if (it == m_commands.end()) return "error: unknown command '" + words[0] + "' (try help)";
    // Only these two exception types become error lines; others pass through to the caller.
    // Whatever a handler changed before it threw stays changed.
    try {
        return it->second.handler(words);
    } catch (const ConsoleError& e) {
        return "error: " + e.message + " (usage: " + it->second.usage + ")";
    } catch (const nlohmann::json::exception& e) {
        // Text from the game that JSON cannot hold: the answer is lost, the console goes on.
        return std::string("error: cannot answer as JSON: ") + e.what();
    }
}

int Console::Run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!m_quit && std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF line ending, which would otherwise stick to
        // the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string answer = Execute(line);
        // Blank and comment lines get no reply line at all, so a script must not wait for one.
        if (answer.empty()) continue;
        // Flushed per answer so that a program driving the console through a pipe sees each reply
        // before it sends the next command.
        out << answer << '\n' << std::flush;
    }
    // Input ended without a quit command: shut the host down here, once.
    if (!m_quit) {
        m_host.Quit();
        m_quit = true;
    }
    return 0;
}

}  // namespace app
