/*
 * Plays the game headless with the AutoPlayer until a goal or a time limit is reached, then
 * reports what happened. RunSim parses the goal, sets up the save and the host, and loops:
 * shortcuts, one player tick, one game frame, then the observers. PhaseWatch and VisitWatch
 * compare each frame with the one before and turn the differences into events and island stays,
 * which end up in the JSON summary, the recorder and the printed text. The exit code is 0 for a
 * reached goal, 1 for a missed one and 2 when the options, the set-up or the recorder failed.
 */
#include "app/sim/sim_command.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/console.h"
#include "app/game_host.h"
#include "app/sim/auto_player.h"
#include "app/sim/sim_report.h"
#include "core/framework/enum_names.h"
#include "core/state/game_state_mgr.h"
#include "core/util/tool_mgr.h"
#include "economy/currency_mgr.h"
#include "economy/island_mgr.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "world/island_view_mgr.h"
#include "world/next_world_flow.h"

namespace app {
namespace {

using game::UpgradePhase;

// The cash and income are those of the frame in which the change was seen. The text pointer refers
// to a string literal, so nothing has to be freed.
struct PhaseEvent {
    int island;
    UpgradePhase phase;
    const char* what;  // "opened" or "completed"
    double gameSeconds;
    double gold;
    double income;
};

// At most one of phase, island and cycle is set; with none of them the goal is simply to play for
// the given minutes.
struct Goal {
    std::optional<UpgradePhase> phase;
    bool island = false;
    bool cycle = false;
    double minutes = 0;
};

// Empty when the name is unknown, or when there is neither a name nor a positive number of
// minutes. Minutes given along with a name are kept and serve as the time limit.
std::optional<Goal> ParseGoal(const SimOptions& o) {
    Goal g;
    g.minutes = o.minutes;
    if (o.until.empty()) {
        if (o.minutes <= 0) return std::nullopt;
        return g;
    }
    if (o.until == "island") g.island = true;
    else if (o.until == "cycle") g.cycle = true;
    else if (auto p = game::ParseEnum<UpgradePhase>(o.until)) g.phase = *p;
    else return std::nullopt;
    return g;
}

// Fractions are cut off, not rounded: 3725.9 seconds give "1:02:05".
std::string Clock(double seconds) {
    const int64_t s = static_cast<int64_t>(seconds);
    return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

// One stay on an island, from its start (or the sim's) to the move on (or the sim's end).
struct IslandVisit {
    int island;
    int resetNumber;
    double startSeconds;
    double endSeconds;
    int upgradesBought;
    double goldAtEnd;
    bool finished;  // left for the next island
};

// Splits the run into stays by watching the island id together with the reset number; the id alone
// would miss a new cycle that lands on the same island.
class VisitWatch {
public:
    void Observe(double t, int upgrades, std::vector<IslandVisit>& visits) {
        auto& islands = game::IslandMgr::Instance();
        const int id = islands.CurIslandID(), reset = islands.ResetNumber();
        if (!visits.empty() && visits.back().island == id && visits.back().resetNumber == reset) {
            // Refreshed on each frame of the stay, so that the last value before a move is at hand
            // once the change is noticed.
            m_gold = game::CurrencyMgr::Instance().Gold();
            return;
        }
        if (!visits.empty()) {
            IslandVisit& last = visits.back();
            last.endSeconds = t;
            last.upgradesBought = upgrades - m_upgradesAtStart;
            last.goldAtEnd = m_gold;
            last.finished = true;
        }
        // Start and end are equal at first. A stay that gets no further time therefore has zero
        // length, which RunSim uses to drop it.
        visits.push_back({id, reset, t, t, 0, 0, false});
        // The player's count runs over the whole sim, so a stay's share is a difference: 120 at
        // its start and 150 at its end make 30.
        m_upgradesAtStart = upgrades;
        m_gold = game::CurrencyMgr::Instance().Gold();
    }
    // Ends the stay still open when the sim stops. It leaves finished false and takes the present
    // cash, since no move has changed it.
    void Close(double t, int upgrades, std::vector<IslandVisit>& visits) const {
        if (visits.empty()) return;
        IslandVisit& last = visits.back();
        last.endSeconds = t;
        last.upgradesBought = upgrades - m_upgradesAtStart;
        last.goldAtEnd = game::CurrencyMgr::Instance().Gold();
    }

private:
    int m_upgradesAtStart = 0;
    double m_gold = 0;  // cash on the last frame before the move (the cycle's end sets it to 0)
};

// Turns the phases' open and complete states into events by comparing them with the last call. The
// states are packed into one number first, so that an unchanged frame costs a single comparison.
class PhaseWatch {
public:
    void Observe(double t, std::vector<PhaseEvent>& events) {
        auto& islands = game::IslandMgr::Instance();
        const game::IslandInfo* info = islands.GetCurIslandInfo();
        if (!info) return;
        const int id = islands.CurIslandID();
        unsigned flags = 0;  // two bits a phase: open, complete
        for (int p = 0; p <= 4; ++p) {
            const auto* progress = info->Progress(static_cast<UpgradePhase>(p));
            // Phase 0 open and complete gives 3, and phase 1 open but unfinished gives 1 << 2 = 4,
            // so the two together make 7.
            flags |= ((progress->CanUpgrade() ? 1u : 0u) | (progress->IsComplete() ? 2u : 0u)) << (2 * p);
        }
        // Most frames change no phase: nothing to record.
        if (m_island == id && flags == m_flags) return;
        m_flags = flags;
        for (int p = 0; p <= 4; ++p) {
            const State now{(flags >> (2 * p) & 1u) != 0, (flags >> (2 * p) & 2u) != 0};
            State& before = m_state[p];
            const bool sameIsland = m_island == id;
            if (!sameIsland) before = State{};  // a new island: its Sand phase opens now
            auto record = [&](const char* what) {
                events.push_back({id, static_cast<UpgradePhase>(p), what, t, game::CurrencyMgr::Instance().Gold(),
                                  islands.PerSecondIncome()});
            };
            // Records the change from false to true and nothing else. A phase that opens and
            // completes between two calls gives both events, in this order and with the same time.
            if (now.open && !before.open) record("opened");
            if (now.complete && !before.complete) record("completed");
            before = now;
        }
        // Set after the loop, because each pass compares it with id; set earlier, the old island's
        // states would not be cleared.
        m_island = id;
    }

private:
    struct State {
        bool open = false;
        bool complete = false;
    };
    State m_state[5];
    unsigned m_flags = 0;  // the phases' flags at the last call (all closed at first, as m_state)
    int m_island = 0;
};

// FNV-1a over the scene's local placements, activity and enabled flags, and the
// currencies: two runs whose hashes match behaved the same, frame by frame.
class SceneHash {
public:
    uint64_t Of(platform::Scene& scene) {
        // Starts afresh on each call, so a frame's hash does not depend on the frames before it.
        m_h = 1469598103934665603ull;
        for (size_t i = 0; i < scene.RootCount(); ++i) Node(*scene.Root(i));
        auto& cur = game::CurrencyMgr::Instance();
        // The raw bytes of the doubles go in, so even a difference in the last bit shows.
        for (double v : {cur.Gold(), cur.Diamond(), cur.Part()}) Bytes(&v, sizeof v);
        return m_h;
    }

private:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        // Xor first, then multiply, wrapping at 64 bits; the result depends on the order of the
        // bytes, so the scene must be walked in a fixed order.
        for (size_t i = 0; i < n; ++i) m_h = (m_h ^ p[i]) * 1099511628211ull;
    }
    void Node(const platform::Node& n) {
        Bytes(n.Name().data(), n.Name().size());
        const unsigned char flags[2] = {n.ActiveSelf(), static_cast<unsigned char>(n.Layer())};
        Bytes(flags, sizeof flags);
        Bytes(&n.LocalPosition(), sizeof(glm::vec3));
        Bytes(&n.LocalRotation(), sizeof(glm::quat));
        Bytes(&n.LocalScale(), sizeof(glm::vec3));
        // Components count by number and enabled flag; their types and own fields do not enter the
        // hash.
        for (const auto& c : n.Components()) {
            const unsigned char enabled = c->Enabled();
            Bytes(&enabled, 1);
        }
        // The child count goes in before the children, so that a node with two children hashes
        // differently from a chain of the same three nodes.
        const size_t children = n.ChildCount();
        Bytes(&children, sizeof children);
        for (size_t i = 0; i < children; ++i) Node(*n.Child(i));
    }
    uint64_t m_h = 0;
};

// The throwaway save, the log and the analytics file all live in the temporary folder:
// once it is gone, the quit handlers and the teardown could write nothing that is read.
[[noreturn]] void EndWithTemporaryFolder(const std::filesystem::path& tempDir, int exitCode) {
    // With an error code, remove_all reports a failed deletion there instead of throwing; the
    // result is ignored, so the exit code stays that of the sim.
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
    // _Exit runs no destructors or exit handlers and need not flush streams, so output still
    // buffered, as when piped, could be lost without these two calls.
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

}  // namespace

int RunSim(const SimOptions& options) {
    const auto goal = ParseGoal(options);
    if (!goal) {
        std::cerr << "sim needs --until sand|grass|setgrass|brick|build|island|cycle or --minutes N\n";
        return 2;
    }
    // Opened before the game is built, so that a bad path ends the run before any frame is played.
    std::FILE* hashes = options.frameHash.empty() ? nullptr : std::fopen(options.frameHash.c_str(), "w");
    if (!options.frameHash.empty() && !hashes) {
        std::cerr << "cannot write the frame hashes to " << options.frameHash << "\n";
        return 2;
    }
    platform::Log::SetEchoToStderr(false);

    std::filesystem::path tempDir;
    GameOptions game;
    game.seed = options.seed;
    game.clockUnixSeconds = options.clock;
    game.dataDir = options.data;
    if (options.save.empty()) {
        // A writable array, because mkdtemp replaces the X characters in place; tempDir is then
        // read from the same array.
        char pattern[] = "/tmp/isleworks-sim-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::cerr << "cannot create a temporary save directory\n";
            if (hashes) std::fclose(hashes);
            return 2;
        }
        tempDir = pattern;
        game.savePath = (tempDir / "save.db").string();
        game.throwawaySave = true;
    } else {
        game.savePath = options.save;
    }

    // Declared outside the block, whose end destroys the host before the temporary folder is
    // removed.
    int exitCode = 1;
    {
        GameHost host(game);
        Console console(host);
        AutoPlayer player;
        if (options.clicks) {
            platform::HeadlessInputFeeder* feeder = host.Engine().HeadlessInput();
            if (!feeder) {
                std::cerr << "sim --clicks: this run has no scriptable input\n";
                return 2;
            }
            // The player keeps this raw pointer. It was created after the host, so it is destroyed
            // first.
            player.UseClicks(feeder);
        }
        PhaseWatch watch;
        SimRecorder recorder(options.report, options.trace);
        std::vector<PhaseEvent> events;
        VisitWatch visitWatch;
        std::vector<IslandVisit> visits;
        std::vector<UpgradePhase> shortcuts;
        for (const std::string& name : options.shortcut) {
            if (auto p = game::ParseEnum<UpgradePhase>(name)) shortcuts.push_back(*p);
            else {
                std::cerr << "sim --shortcut: unknown phase " << name << "\n";
                return 2;
            }
        }
        // The shortcut finishes a phase the moment it opens, as the developer's forwarder would.
        auto applyShortcuts = [&] {
            const game::IslandInfo* info = game::IslandMgr::Instance().GetCurIslandInfo();
            if (!info || game::NextWorldFlow::Running()) return;
            // Each phase is looked at when its turn comes, so one that opens as an earlier entry
            // is completed can be finished in the same pass.
            for (UpgradePhase p : shortcuts) {
                const auto* progress = info->Progress(p);
                if (progress->CanUpgrade() && !progress->IsComplete()) game::IslandViewMgr::Instance().CompletePhase(p);
            }
        };
        const auto& time = host.Engine().Time();
        // Drawn on a terminal only: the bar redraws itself with carriage returns, which would
        // clutter a redirected stderr.
        const bool bar = !options.quiet && ::isatty(2);
        SceneHash hasher;
        auto hashFrame = [&] {
            if (hashes)
                std::fprintf(hashes, "%lld %016llx\n", static_cast<long long>(time.frameCount),
                             static_cast<unsigned long long>(hasher.Of(host.Engine().GetScene())));
        };
        const auto wallStart = std::chrono::steady_clock::now();
        auto lastBar = wallStart;

        // Start-up: loading screen, tables, then the main state.
        for (int i = 0; i < 600 && game::GameStateMgr::Instance().curState != game::GameState::Main; ++i) {
            host.StepFrame();
            hashFrame();
        }
        // Taken after start-up, when the save's island is current; the phase, island and cycle
        // goals are measured from here.
        const int startIsland = game::IslandMgr::Instance().CurIslandID();
        const int startReset = game::IslandMgr::Instance().ResetNumber();
        // Minutes from the options replace the default maximum: 30 of them give a limit of 1800
        // seconds.
        const double limit = (goal->minutes > 0 ? goal->minutes : options.maxMinutes) * 60.0;

        auto reached = [&] {
            auto& islands = game::IslandMgr::Instance();
            if (goal->phase) {
                const auto* info = islands.GetIslandInfo(startIsland);
                // Having left the starting island or cycle counts too, so the goal holds even if
                // the move is seen before the finished phase was.
                return islands.CurIslandID() != startIsland || islands.ResetNumber() != startReset ||
                       (info && info->Progress(*goal->phase)->IsComplete());
            }
            if (goal->island) return islands.CurIslandID() != startIsland || islands.ResetNumber() != startReset;
            if (goal->cycle) return islands.ResetNumber() > startReset;
            return time.time >= limit;
        };

        // A first look before the loop opens the first stay and records phases that are already
        // open or complete, as in a loaded save, with the sim's start as their time.
        watch.Observe(time.time, events);
        visitWatch.Observe(time.time, player.UpgradesBought(), visits);
        while (!reached() && time.time < limit) {
            applyShortcuts();
            // The player acts before the frame is stepped, so the observers below see its
            // purchases in the same pass. The fixed step ties its thinking to game time, not to
            // the speed of the machine.
            player.Tick(GameHost::kFixedDelta);
            host.StepFrame();
            hashFrame();
            watch.Observe(time.time, events);
            if (recorder.Active()) recorder.OnFrame(time.time, time.frameCount, player);
            visitWatch.Observe(time.time, player.UpgradesBought(), visits);
            if (bar) {
                const auto now = std::chrono::steady_clock::now();
                if (now - lastBar > std::chrono::milliseconds(200)) {
                    lastBar = now;
                    const double wall = std::chrono::duration<double>(now - wallStart).count();
                    std::string phase = "-";
                    // Searched from the last phase down, so the bar names the furthest one that is
                    // open.
                    if (const auto* info = game::IslandMgr::Instance().GetCurIslandInfo())
                        for (int p = 4; p >= 0; --p)
                            if (info->Progress(static_cast<UpgradePhase>(p))->CanUpgrade()) {
                                phase = game::EnumName(static_cast<UpgradePhase>(p));
                                break;
                            }
                    const int width = 30;
                    // At 900 of 1800 seconds, 15 of the 30 places are filled. The cap at 1.0
                    // matters when the last frame passes the limit: a negative rest would make the
                    // second string's length huge.
                    const int filled = static_cast<int>(width * std::min(1.0, time.time / limit));
                    std::fprintf(stderr, "\r[%s%s] %s island %d %-8s cash %-8s x%.0f   ",
                                 std::string(filled, '#').c_str(), std::string(width - filled, '.').c_str(),
                                 Clock(time.time).c_str(), game::IslandMgr::Instance().CurIslandID(), phase.c_str(),
                                 game::ToolMgr::ACNum(game::CurrencyMgr::Instance().Gold()).c_str(),
                                 wall > 0 ? time.time / wall : 0.0);
                }
            }
        }
        if (bar) std::fprintf(stderr, "\n");
        if (hashes) std::fclose(hashes);
        // Asked again because the loop also ends at the time limit; a goal met in the very last
        // frame still counts.
        const bool done = reached();
        visitWatch.Close(time.time, player.UpgradesBought(), visits);
        // The island the goal was reached on arriving at it has no stay to report.
        if (visits.size() > 1 && visits.back().endSeconds <= visits.back().startSeconds) visits.pop_back();
        exitCode = done ? 0 : 1;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

        nlohmann::json summary;
        summary["goal"] = options.until.empty() ? fmt::format("{} minutes", options.minutes) : options.until;
        summary["reached"] = done;
        summary["gameSeconds"] = time.time;
        summary["frames"] = time.frameCount;
        summary["upgradesBought"] = player.UpgradesBought();
        summary["plantsBought"] = player.PlantsBought();
        summary["wallSeconds"] = wall;
        summary["speedUp"] = wall > 0 ? time.time / wall : 0.0;
        nlohmann::json list = nlohmann::json::array();
        for (const auto& e : events)
            list.push_back({{"island", e.island},
                            {"phase", game::EnumName(e.phase)},
                            {"event", e.what},
                            {"gameSeconds", e.gameSeconds},
                            {"gold", e.gold},
                            {"perSecondIncome", e.income}});
        summary["phases"] = list;
        // Here gameSeconds is the length of the stay, while in the phase entries it is the moment
        // of the event.
        nlohmann::json islandList = nlohmann::json::array();
        for (const auto& v : visits)
            islandList.push_back({{"island", v.island},
                                  {"resetNumber", v.resetNumber},
                                  {"startSeconds", v.startSeconds},
                                  {"gameSeconds", v.endSeconds - v.startSeconds},
                                  {"upgradesBought", v.upgradesBought},
                                  {"gold", v.goldAtEnd},
                                  {"finished", v.finished}});
        summary["islands"] = islandList;
        // A recorder failure overrides the goal's result, so a caller can tell missing output from
        // a missed goal.
        if (!recorder.Finish(summary)) exitCode = 2;

        // Tested before quiet, so the JSON is printed even when both options are set.
        if (options.json) {
            nlohmann::json state = console.StateJson();
            state["summary"] = summary;
            std::cout << state.dump() << '\n';
        } else if (!options.quiet) {
            std::cout << fmt::format("Goal {}: {} after {} of game time ({} frames)\n", summary["goal"].get<std::string>(),
                                     done ? "reached" : "NOT reached", Clock(time.time), time.frameCount);
            for (const auto& e : events)
                std::cout << fmt::format("  {}  island {}  {:<8} {:<9}  cash {:>9}  income/s {:>9}\n",
                                         Clock(e.gameSeconds), e.island, game::EnumName(e.phase), e.what,
                                         game::ToolMgr::ACNum(e.gold), game::ToolMgr::ACNum(e.income));
            // Cycles are shown counting from one: reset number 0 prints as cycle 1.
            for (const auto& v : visits)
                std::cout << fmt::format("Island {} (cycle {}): {} {} of game time, {} upgrades, cash {}\n", v.island,
                                         v.resetNumber + 1, v.finished ? "finished in" : "left unfinished after",
                                         Clock(v.endSeconds - v.startSeconds), v.upgradesBought,
                                         game::ToolMgr::ACNum(v.goldAtEnd));
            std::cout << fmt::format("Upgrades bought: {}, plants bought: {}\nWall time: {:.2f} s, game time / wall time: {:.0f}\n",
                                     player.UpgradesBought(), player.PlantsBought(), wall,
                                     wall > 0 ? time.time / wall : 0.0);
        }
        // Does not return, so it has to follow the recorder's Finish and the printing. With a save
        // given by the user tempDir is empty, and the run takes the normal way out through Quit
        // and the destructors.
        if (options.endsProcess && !tempDir.empty()) EndWithTemporaryFolder(tempDir, exitCode);
        host.Quit();
    }
    if (!tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }
    return exitCode;
}

}  // namespace app
