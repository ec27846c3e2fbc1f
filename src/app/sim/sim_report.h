// What a simulator run records beyond its summary: a balance report
// (`--report DIR`: DIR/report.html with inline SVG charts and DIR/timeline.csv)
// and a progress trace for the crash test (`--trace PATH`: one line per frame
// whose saved progress changed, written after the frame's commit).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

class AutoPlayer;

class SimRecorder {
public:
    SimRecorder(std::string reportDir, std::string tracePath);
    ~SimRecorder();
    SimRecorder(const SimRecorder&) = delete;
    SimRecorder& operator=(const SimRecorder&) = delete;

    bool Active() const { return !m_reportDir.empty() || m_traceFd >= 0; }
    // After every frame (the frame's writes are committed by then).
    void OnFrame(double gameSeconds, int64_t frame, const AutoPlayer& player);
    // Writes the report; false (with a message on stderr) when it cannot.
    bool Finish(const nlohmann::json& summary);

private:
    struct Sample {
        double t, gold, income;
        int island, reset, upgrades;
    };
    struct Purchase {
        double t;
        int island;
        std::string what;
    };
    struct Wait {
        double longest = 0, from = 0;
    };
    void Trace(int64_t frame);
    void CheckAffordable(double t, int world);

    std::string m_reportDir;
    int m_traceFd = -1;
    std::string m_lastTrace;
    double m_nextSample = 0;
    double m_nextThink = 0;
    std::vector<Sample> m_samples;
    std::vector<Purchase> m_purchases;
    size_t m_logSeen = 0;
    // (island + 5 * reset, phase) -> opened, completed game seconds (-1: not yet)
    std::map<std::pair<int, int>, std::pair<double, double>> m_phases;
    double m_waitStart = -1;  // since when nothing is affordable
    Wait m_longestWait;
    std::map<int, Wait> m_islandWaits;  // island + 5 * reset -> its longest wait
    std::vector<std::pair<double, int>> m_arrivals;  // when each island (+ 5 * reset) was reached
    double m_lastTime = 0;
};

}  // namespace app
