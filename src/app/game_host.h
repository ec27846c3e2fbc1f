// Owns one running game: the engine with its save store, wall clock and seed,
// the first scene with Launch on it, and fixed-step frame stepping. Used by
// the console, the simulator, the real-time headless player and tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine.h"

namespace platform::text {
class TextEngine;
class FontTextMeasurer;
}  // namespace platform::text

namespace app {

struct GameOptions {
    std::string savePath;          // empty: the default save location
    bool memorySave = false;       // keep the save in memory only (tests)
    bool throwawaySave = false;    // the save file is deleted after the run: writes need not wait for the disk
    uint64_t seed = 1;
    std::optional<int64_t> clockUnixSeconds;  // fixed start time: the wall clock then follows the frames
    std::string dataDir;           // empty: the asset root next to the executable
    std::string logFile;           // empty: "isleworks.log" next to the save (none with memorySave)
    std::string deviceLanguage;    // the device's language name or number; empty: English
    bool realFonts = false;        // labels measure with the fonts (play, console); else the headless measurer
    std::string fontDir;           // searched first for the font files (docs/text.md)
    // Makes the input backend (a window's); empty: the scripted headless input.
    std::function<std::unique_ptr<platform::InputBackend>()> makeInput;
};

class GameHost {
public:
    static constexpr float kFixedDelta = 1.0f / 60.0f;

    explicit GameHost(const GameOptions& options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    platform::Engine& Engine() { return *m_engine; }
    const std::string& SavePath() const { return m_savePath; }

    void StepFrame(float delta = kFixedDelta);
    void StepFrames(int64_t count);
    // Advances game time by whole fixed steps: ceil(seconds / step) frames.
    void StepSeconds(double seconds);
    void SetFocus(bool hasFocus);
    // The application-quit path: save handlers, then a flush of the store.
    void Quit();

    // The fonts (made on first use when the labels do not use them).
    platform::text::TextEngine& Text();
    // Rasterises every text of the language table, each column in its own
    // language's fonts, at `pixelSize`, so the first screens need no new glyphs.
    void PrewarmTexts(float pixelSize = 32.f);

private:
    std::unique_ptr<platform::text::TextEngine> m_text;
    std::unique_ptr<platform::text::FontTextMeasurer> m_measurer;
    bool m_fontDirSet = false;
    std::unique_ptr<platform::Engine> m_engine;
    std::string m_savePath;
    std::string m_analyticsFile;
};

}  // namespace app
