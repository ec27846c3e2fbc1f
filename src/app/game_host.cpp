/*
 * Assembles a complete game around one platform engine and takes it down again. The constructor
 * gathers input, clock and store into a config, builds the engine from it, applies the remaining
 * options and then adds Launch to the first scene; from there the stepping calls pass through to
 * the engine. Several settings made on the way are process-wide (current engine, log file, font
 * directory, text measurer), and the destructor resets them so that another host can follow in the
 * same process. The text engine is created on first use and shared by the measurer, the prewarming
 * and outside callers.
 */
#include "app/game_host.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/component_setup.h"
#include "app/save_store.h"
#include "core/framework/singleton.h"
#include "core/state/launch.h"
#include "platform/assets/asset_root.h"
#include "platform/kv/memory_key_value_store.h"
#include "platform/log.h"
#include "platform/text/font_text_measurer.h"
#include "platform/text/text_engine.h"

namespace app {

GameHost::GameHost(const GameOptions& options) {
    platform::EngineConfig config;
    config.seed = options.seed;
    if (options.makeInput) config.input = options.makeInput();
    std::unique_ptr<platform::WallClock> clock;
    // The manual clock counts milliseconds, so an option of 1000 seconds starts it at 1000000.
    if (options.clockUnixSeconds)
        clock = std::make_unique<platform::ManualWallClock>(*options.clockUnixSeconds * 1000);
    else
        clock = std::make_unique<platform::SystemWallClock>();
    // Read before the clock is moved into the config, since the pointer is empty afterwards. The
    // save store is opened with this time, so a fixed start time applies to it as well.
    const int64_t nowSeconds = clock->NowUnixMillis() / 1000;
    config.wallClock = std::move(clock);

    if (options.memorySave) {
        // In this branch the save path and the analytics path stay empty, and no log file is set,
        // even if one was named in the options.
        config.store = std::make_unique<platform::MemoryKeyValueStore>();
    } else {
        m_savePath = options.savePath.empty() ? DefaultSaveFile() : options.savePath;
        std::string logFile = options.logFile;
        if (logFile.empty()) logFile = (std::filesystem::path(m_savePath).parent_path() / "isleworks.log").string();
        std::error_code ec;
        // With the error_code form a directory that can't be created doesn't throw, and the start
        // goes on.
        std::filesystem::create_directories(std::filesystem::path(logFile).parent_path(), ec);
        platform::Log::SetFile(logFile);
        m_analyticsFile = (std::filesystem::path(m_savePath).parent_path() / "analytics.jsonl").string();
        config.store = OpenSaveStore(m_savePath, nowSeconds, options.throwawaySave);
    }
    m_engine = std::make_unique<platform::Engine>(std::move(config));
    // Made current before Launch is added, so code started by the first scene can reach the
    // engine.
    platform::Engine::SetCurrent(m_engine.get());
    if (!m_analyticsFile.empty()) m_engine->Analytics().SetFile(m_analyticsFile);

    if (!options.dataDir.empty()) platform::AssetRoot::SetOverride(options.dataDir);
    if (!options.deviceLanguage.empty()) m_engine->Settings().systemLanguage = options.deviceLanguage;
    if (!options.fontDir.empty()) {
        // Set before the Text() call below can create the text engine. The flag has the destructor
        // reset the directory just when this host changed it.
        platform::text::TextEngine::SetDefaultFontDir(options.fontDir);
        m_fontDirSet = true;
    }
    if (options.realFonts) {
        // The font measurer is made active when fonts were found; otherwise the measurer in use
        // before stays in place.
        m_measurer = std::make_unique<platform::text::FontTextMeasurer>(Text());
        if (Text().HasFonts()) platform::TextMeasurer::SetActive(m_measurer.get());
    }
    RegisterGameComponents();

    // The first scene: one node carrying Launch, which builds everything else.
    platform::Node* node = m_engine->GetScene().CreateNode("Launch");
    node->AddComponent<game::Launch>();
}

GameHost::~GameHost() {
    // Singletons go first, while the engine they may refer to still exists. The second ResetAll at
    // the end catches any that came back while the engine and its scene were being destroyed.
    game::SingletonRegistry::ResetAll();
    // The active measurer is a bare pointer to an object this host owns, so it has to be withdrawn
    // before the members are destroyed.
    if (m_measurer) platform::TextMeasurer::SetActive(nullptr);
    platform::TextMeasurer::SetLanguage("");
    if (m_fontDirSet) platform::text::TextEngine::SetDefaultFontDir("");
    m_engine.reset();
    platform::Engine::SetCurrent(nullptr);
    game::SingletonRegistry::ResetAll();
    platform::Log::SetFile("");
}

platform::text::TextEngine& GameHost::Text() {
    if (!m_text) m_text = std::make_unique<platform::text::TextEngine>();
    return *m_text;
}

namespace {
// Table cells write a line break as the two characters \n.
std::string UnescapeNewlines(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        // The length test keeps a backslash at the very end of a cell from reading past it; such a
        // backslash is copied as it is. Other pairs, such as a backslash and a t, also stay two
        // characters.
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(cell[i]);
        }
    }
    return out;
}
}  // namespace

void GameHost::PrewarmTexts(float pixelSize) {
    // Prewarming is optional: without the table it does nothing and reports nothing.
    const std::optional<std::string> table = platform::AssetRoot::ReadText("refdata/language", ".tsv");
    if (!table) return;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> texts;
    size_t lineNo = 0;
    for (size_t start = 0; start < table->size();) {
        size_t end = table->find('\n', start);
        if (end == std::string::npos) end = table->size();
        const std::string_view line(table->data() + start, end - start);
        start = end + 1;
        if (++lineNo < 2) continue;
        size_t col = 0;
        // The <= lets an empty last cell count. For a line of "a" and a tab, the second round
        // starts at 2, which equals the size, and yields the empty cell; from then becomes 3 and
        // the loop ends.
        for (size_t from = 0; from <= line.size(); ++col) {
            size_t tab = line.find('\t', from);
            if (tab == std::string_view::npos) tab = line.size();
            const std::string_view cell = line.substr(from, tab - from);
            from = tab + 1;
            if (lineNo == 2) {
                // The "Key" column stands for the default language, passed on as an empty name.
                // Both vectors grow together here, so one index serves both; cells beyond the last
                // heading are dropped below, and a short row adds nothing to the later columns.
                columns.push_back(cell == "Key" ? std::string() : std::string(cell));
                texts.emplace_back();
            } else if (col < texts.size()) {
                texts[col].push_back(UnescapeNewlines(cell));
            }
        }
    }
    for (size_t c = 0; c < columns.size(); ++c) Text().Prewarm(texts[c], columns[c], pixelSize);
}

void GameHost::StepFrame(float delta) { m_engine->Step(delta); }

void GameHost::StepFrames(int64_t count) {
    for (int64_t i = 0; i < count; ++i) StepFrame();
}

void GameHost::StepSeconds(double seconds) {
    if (seconds <= 0) return;
    // A part of a step costs a whole frame: 0.02 seconds is about 1.2 steps, so 2 frames. The
    // small subtraction keeps a quotient that rounding left just above a whole number from adding
    // one more.
    StepFrames(static_cast<int64_t>(std::ceil(seconds / kFixedDelta - 1e-9)));
}

void GameHost::SetFocus(bool hasFocus) { m_engine->SetFocus(hasFocus); }

void GameHost::Quit() { m_engine->Quit(); }

}  // namespace app
