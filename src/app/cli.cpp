/*
 * Turns the command line into option structs and passes them to the function that runs the chosen
 * subcommand, whose result becomes the exit code. CLI11 writes into those structs while parsing,
 * so they are locals of RunCli that outlive the parse. After it, a data directory given to a
 * command that loads game data is checked and installed as the asset override, before any game or
 * table check starts. Both ways of playing watch one stop flag, which the signal handler sets.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/console.h"
#include "app/game_host.h"
#include "app/save_store.h"
#include "app/play.h"
#include "app/screenshot.h"
#include "app/sim/sim_command.h"
#include "core/refdata/data_check.h"
#include "platform/assets/asset_root.h"
#include "platform/kv/key_value_store.h"
#include "platform/log.h"

namespace app {
namespace {

// A signal handler may do very little, so it only sets this flag; volatile sig_atomic_t is the
// type the language allows it to write. The play loops notice the change between frames.
volatile std::sig_atomic_t g_stop = 0;
void OnStopSignal(int) { g_stop = 1; }

// Options shared by several subcommands. Each subcommand owns a separate instance, so a value
// parsed for one never shows up in another.
struct CommonFlags {
    std::string save;
    std::string data;
    uint64_t seed = 1;
    // A negative value means the option was not given. The parser accepts 0 and above, so 0 is a
    // real start time and is passed on.
    int64_t clock = -1;
    std::string deviceLang;
    std::string fonts;
    bool withFonts = false;

    // Binds the options to this object's own members by reference, so the object must stay where
    // it is until parsing is over. The two switches leave out options a command has no use for:
    // the save dump gets only --save and --data.
    void AddTo(CLI::App* cmd, bool withSeed, bool fontsFlag = false) {
        withFonts = fontsFlag;
        if (fontsFlag)
            cmd->add_option("--fonts", fonts,
                            "Font dir searched first, or \"none\" for the headless measurer (default: the asset "
                            "root's fonts/ dir, then the system's Noto fonts)");
        cmd->add_option("--save", save, "Save file (default: $XDG_DATA_HOME/isleworks/save.db)");
        cmd->add_option("--data", data, "Asset directory (default: next to the executable)");
        if (withSeed) {
            cmd->add_option("--seed", seed, "Seed of the random source");
            cmd->add_option("--clock", clock, "Start the wall clock at this Unix second; it then follows the frames")
                ->check(CLI::NonNegativeNumber);
            cmd->add_option("--device-lang", deviceLang,
                            "The device's language (e.g. German, ChineseSimplified), which picks the first language");
        }
    }
    GameOptions Options() const {
        GameOptions o;
        o.savePath = save;
        o.dataDir = data;
        o.seed = seed;
        if (clock >= 0) o.clockUnixSeconds = clock;
        o.deviceLanguage = deviceLang;
        // Real fonts need both a command that offers --fonts and a value other than "none". With
        // the option left out the string is empty, so real fonts are still on and the font
        // directory is passed on empty.
        o.realFonts = withFonts && fonts != "none";
        if (o.realFonts) o.fontDir = fonts;
        return o;
    }
};

int RunHeadlessPlay(const CommonFlags& flags, double seconds) {
    std::cerr << "Running the headless game in real time. Ctrl+C quits and saves.\n";
    // Handlers go in before the host is built, so a Ctrl+C during start-up is remembered: the loop
    // below is then skipped and Quit still runs.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    GameHost host(flags.Options());
    // Done before the start time is taken, so the warm-up neither uses up the requested seconds
    // nor leaves the first frames behind schedule.
    if (flags.Options().realFonts) host.PrewarmTexts();
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto next = start;
    const auto step = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(GameHost::kFixedDelta));
    while (!g_stop) {
        host.StepFrame();
        // The deadline moves on by one step from the last deadline, not from the present time, so
        // delays do not add up. If one frame takes as long as three steps, the next two quick
        // frames run without sleeping and the game is back in time.
        next += step;
        std::this_thread::sleep_until(next);
        // Tested after the frame, so at least one frame runs however small the limit is. Zero or
        // less means no limit.
        if (seconds > 0 && std::chrono::duration<double>(clock::now() - start).count() >= seconds) break;
    }
    host.Quit();
    return 0;
}

// The headless branch returns first and takes no capture path; only the windowed game can write a
// picture.
int RunPlay(const CommonFlags& flags, double seconds, bool headless, const std::string& capture) {
    if (headless) return RunHeadlessPlay(flags, seconds);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    PlayOptions play;
    play.game = flags.Options();
    play.seconds = seconds;
    // The window loop gets the address of the flag, not its value, so that it can see a signal
    // that arrives later.
    play.stop = &g_stop;
    play.capture = capture;
    std::string error;
    const int rc = RunWindowedPlay(play, error);
    // A negative result means the window could not be used, and error holds the reason. It becomes
    // exit code 1 with a hint, while other results pass through unchanged.
    if (rc < 0) {
        std::cerr << "No game window (" << error << "); use --headless to run without one.\n";
        return 1;
    }
    return rc;
}

int RunConsole(const CommonFlags& flags) {
    // Keeps log lines from mixing with the console's replies on a terminal.
    platform::Log::SetEchoToStderr(false);
    GameHost host(flags.Options());
    Console console(host);
    return console.Run(std::cin, std::cout);
}

int RunSaveDump(const CommonFlags& flags) {
    // Log lines go to stderr, so a failure to open the save can be seen while stdout carries
    // nothing but the tab-separated entries.
    platform::Log::SetEchoToStderr(true);
    const std::string path = flags.save.empty() ? DefaultSaveFile() : flags.save;
    // Dumping must not create an empty save where there was none.
    std::error_code ec;
    // This overload reports trouble through ec instead of throwing, so a path that cannot be
    // examined is treated like a missing save.
    if (!std::filesystem::exists(path, ec)) {
        std::cerr << "No save at " << path << "\n";
        return 1;
    }
    auto store = OpenSaveStore(path, std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count());
    if (!store) return 1;
    for (const auto& e : store->Dump())
        std::cout << e.key << '\t' << platform::KvTypeName(e.type) << '\t' << platform::KvValueText(e) << '\n';
    return 0;
}

}  // namespace

int RunCli(int argc, char** argv) {
    CLI::App cli{"Isleworks: an idle island-construction game"};
    // Exactly one subcommand must be named; save and data ask the same of their own subcommands.
    cli.require_subcommand(1);

    CommonFlags playFlags;
    double playSeconds = 0;
    auto* play = cli.add_subcommand("play", "Play the game");
    playFlags.AddTo(play, true, true);
    bool playHeadless = false;
    play->add_flag("--headless", playHeadless, "No window: run the game headless in real time");
    std::string playCapture;
    play->add_option("--capture", playCapture, "With --seconds: write the window's last frame to this PNG");
    play->add_option("--seconds", playSeconds, "Quit after this many real seconds (0: run until Ctrl+C)");

    CommonFlags consoleFlags;
    auto* console = cli.add_subcommand("console", "The headless game driven by text commands on stdin");
    consoleFlags.AddTo(console, true, true);

    SimOptions simOptions;
    auto* sim = cli.add_subcommand("sim", "Fast-forward the game headless, played by the autoplayer");
    sim->add_option("--save", simOptions.save, "Save file (default: a temporary save, removed afterwards)");
    sim->add_option("--data", simOptions.data, "Asset directory");
    sim->add_option("--seed", simOptions.seed, "Seed of the random source");
    sim->add_option("--clock", simOptions.clock, "Start of the wall clock, Unix seconds")->check(CLI::NonNegativeNumber);
    sim->add_option("--until", simOptions.until, "Stop when this is complete")
        ->check(CLI::IsMember({"sand", "grass", "setgrass", "brick", "build", "island", "cycle"}, CLI::ignore_case));
    sim->add_option("--minutes", simOptions.minutes, "Stop after this much game time")->check(CLI::PositiveNumber);
    sim->add_option("--max-minutes", simOptions.maxMinutes, "Give up after this much game time")
        ->check(CLI::PositiveNumber);
    // The delimiter splits one argument into several entries: "sand,grass" gives two phases.
    sim->add_option("--shortcut", simOptions.shortcut,
                    "Phases completed by the developer shortcut as soon as they open (sand, grass, ...)")
        ->delimiter(',');
    sim->add_flag("--clicks", simOptions.clicks,
                  "The autoplayer buys by clicking the real UI (tabs, cards, next-world buttons) instead of direct calls");
    sim->add_flag("--json", simOptions.json, "Print the final state with a summary as JSON");
    sim->add_flag("--quiet", simOptions.quiet, "No progress bar and no summary text");
    sim->add_option("--report", simOptions.report, "Write DIR/report.html and DIR/timeline.csv");
    sim->add_option("--trace", simOptions.trace, "Append a line per frame whose progress changed (crash test)");
    sim->add_option("--frame-hash", simOptions.frameHash,
                    "Write a hash of every node's placement and activity and of the cash, one line per frame");
    auto* save = cli.add_subcommand("save", "Inspect the save");
    save->require_subcommand(1);
    CommonFlags saveFlags;
    auto* dump = save->add_subcommand("dump", "Every key, its type and value, sorted by key, tab-separated");
    saveFlags.AddTo(dump, false);
    auto* data = cli.add_subcommand("data", "The data tables");
    data->require_subcommand(1);
    std::string checkDir;
    auto* check = data->add_subcommand("check", "Load every table as the game does and report each problem as file:line: message");
    check->add_option("--data", checkDir, "Asset directory (default: next to the executable)");
    auto* screenshot = cli.add_subcommand("screenshot", "Run the game headless, then render one frame to a PNG file");
    ScreenshotOptions shot;
    screenshot->add_option("--out", shot.out, "PNG file to write")->required();
    screenshot->add_option("--save", shot.save, "Save file to start from (default: a fresh game in memory)");
    screenshot->add_option("--seconds", shot.seconds, "Game seconds to run before the picture")
        ->check(CLI::NonNegativeNumber);
    screenshot->add_option("--script", shot.script, "Console commands to run first, one per line");
    screenshot->add_option("--data", shot.data, "Asset directory");
    screenshot->add_option("--seed", shot.seed, "Seed of the random source");
    screenshot->add_option("--fonts", shot.fonts, "Font dir searched first; none: labels drawn as boxes");

    // On a parse error, and also for --help, this macro prints the text and returns from RunCli,
    // so the code below sees only a complete, valid command line.
    CLI11_PARSE(cli, argc, argv);

    // Only one subcommand is parsed, so at most one of these strings is filled. The override has
    // to be set before the dispatch below, because the data check is given no directory of its
    // own.
    for (const std::string* dir : {&playFlags.data, &consoleFlags.data, &checkDir, &simOptions.data, &shot.data})
        if (!dir->empty()) {
            std::error_code ec;
            if (!std::filesystem::is_directory(*dir, ec)) {
                std::cerr << "--data " << *dir << ": not a directory\n";
                // Exit code 2 sets a bad directory apart from the 1 returned when a window or a
                // save cannot be opened.
                return 2;
            }
            platform::AssetRoot::SetOverride(*dir);
        }

    if (check->parsed()) {
        platform::Log::SetEchoToStderr(false);
        return game::RunDataCheck(std::cout);
    }
    if (play->parsed()) return RunPlay(playFlags, playSeconds, playHeadless, playCapture);
    if (console->parsed()) return RunConsole(consoleFlags);
    if (dump->parsed()) return RunSaveDump(saveFlags);
    if (sim->parsed()) {
        simOptions.endsProcess = true;
        return RunSim(simOptions);
    }
    if (screenshot->parsed()) return RunScreenshot(shot);
    return 0;
}

}  // namespace app
