#include "app/game_host.h"

#include <cmath>
#include <filesystem>

#include "app/component_setup.h"
#include "app/save_store.h"
#include "core/framework/singleton.h"
#include "core/state/launch.h"
#include "platform/assets/asset_root.h"
#include "platform/kv/memory_key_value_store.h"
#include "platform/log.h"

namespace app {

GameHost::GameHost(const GameOptions& options) {
    platform::EngineConfig config;
    config.seed = options.seed;
    std::unique_ptr<platform::WallClock> clock;
    if (options.clockUnixSeconds)
        clock = std::make_unique<platform::ManualWallClock>(*options.clockUnixSeconds * 1000);
    else
        clock = std::make_unique<platform::SystemWallClock>();
    const int64_t nowSeconds = clock->NowUnixMillis() / 1000;
    config.wallClock = std::move(clock);

    if (options.memorySave) {
        config.store = std::make_unique<platform::MemoryKeyValueStore>();
    } else {
        m_savePath = options.savePath.empty() ? DefaultSaveFile() : options.savePath;
        std::string logFile = options.logFile;
        if (logFile.empty()) logFile = (std::filesystem::path(m_savePath).parent_path() / "isleworks.log").string();
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(logFile).parent_path(), ec);
        platform::Log::SetFile(logFile);
        m_analyticsFile = (std::filesystem::path(m_savePath).parent_path() / "analytics.jsonl").string();
        config.store = OpenSaveStore(m_savePath, nowSeconds);
    }
    m_engine = std::make_unique<platform::Engine>(std::move(config));
    platform::Engine::SetCurrent(m_engine.get());
    if (!m_analyticsFile.empty()) m_engine->Analytics().SetFile(m_analyticsFile);

    if (!options.dataDir.empty()) platform::AssetRoot::SetOverride(options.dataDir);
    if (!options.deviceLanguage.empty()) m_engine->Settings().systemLanguage = options.deviceLanguage;
    RegisterGameComponents();

    // The first scene: one node carrying Launch, which builds everything else.
    platform::Node* node = m_engine->GetScene().CreateNode("Launch");
    node->AddComponent<game::Launch>();
}

GameHost::~GameHost() {
    game::SingletonRegistry::ResetAll();
    m_engine.reset();
    platform::Engine::SetCurrent(nullptr);
    game::SingletonRegistry::ResetAll();
    platform::Log::SetFile("");
}

void GameHost::StepFrame(float delta) { m_engine->Step(delta); }

void GameHost::StepFrames(int64_t count) {
    for (int64_t i = 0; i < count; ++i) StepFrame();
}

void GameHost::StepSeconds(double seconds) {
    if (seconds <= 0) return;
    StepFrames(static_cast<int64_t>(std::ceil(seconds / kFixedDelta - 1e-9)));
}

void GameHost::SetFocus(bool hasFocus) { m_engine->SetFocus(hasFocus); }

void GameHost::Quit() { m_engine->Quit(); }

}  // namespace app
