/*
 * Records a simulator run frame by frame and turns it into a report directory, a trace file or
 * both. OnFrame compares the game managers and the autoplayer's log with what it has already seen,
 * and stores samples, purchases, arrivals, phase times and waits under one world number, island +
 * 5 * reset. Finish then writes two CSV files and an HTML page whose charts share the Chart frame
 * and its game-time axis. OnFrame has to run in frame order, and Finish once after the last frame,
 * since it reads the final cash from the live game and drops some phase rows.
 */
#include "app/sim/sim_report.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <string_view>

#include "app/sim/auto_player.h"
#include "core/framework/enum_names.h"
#include "core/util/tool_mgr.h"
#include "economy/currency_mgr.h"
#include "economy/island_info.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_mgr.h"

namespace app {
namespace {

using game::UpgradePhase;

constexpr double kSampleInterval = 1.0;  // game seconds between timeline rows
constexpr double kThinkInterval = 0.5;   // how often affordability is looked at
// Compared by whole division, so a chart line can have nearly twice this many points: 2999 entries
// give a stride of 1 and are all drawn, 3000 give a stride of 2.
constexpr size_t kMaxChartPoints = 1500;

// Makes text fit for HTML content and double-quoted attributes. Each input character is handled
// once, so the ampersands added here are not escaped again.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Fractions of a second are cut off, not rounded, and hours run on past a day: 3725.9 gives
// 1:02:05 and 90000 gives 25:00:00.
std::string Clock(double seconds) {
    const int64_t s = static_cast<int64_t>(seconds);
    return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

// "island 2", or "island 2 (cycle 3)" after the first world cycle; world = island + 5 * reset.
std::string IslandName(int world) {
    // World numbers start at 1, hence the shift by one before dividing. With 5 islands, world 7
    // gives (7 - 1) % 5 + 1 = 2 and (7 - 1) / 5 + 1 = 2, so "island 2 (cycle 2)"; world 5 stays
    // island 5 of the first cycle.
    const int n = game::IslandMgr::MaxIslandNumber;
    const int island = (world - 1) % n + 1, cycle = (world - 1) / n + 1;
    return cycle == 1 ? fmt::format("island {}", island) : fmt::format("island {} (cycle {})", island, cycle);
}

// A round step for about `wanted` ticks over `span` game seconds.
double TimeStep(double span, int wanted) {
    // Must stay in ascending order, as the first step that fits is taken. An hour with 8 wanted
    // ticks passes over 300 (12 ticks) and takes 600 (6 ticks).
    static constexpr double kSteps[] = {1,    2,    5,    10,    15,    30,    60,    120,   300,   600,
                                        900,  1200, 1800, 3600,  7200,  10800, 14400, 21600, 43200, 86400,
                                        172800, 432000, 864000};
    for (double step : kSteps)
        if (span / step <= wanted) return step;
    // Beyond the table the step is a whole multiple of its last entry, so the number of ticks
    // stays bounded however long the run was.
    return std::ceil(span / wanted / 864000) * 864000;
}

// Chart frame: plot area inside margins, x in game seconds.
struct Chart {
    // In pixels. The margins hold the axis labels and, at the top, the legend and the island
    // names; these defaults leave a plot of 790 by 224.
    double width = 900, height = 300, left = 70, right = 40, top = 36, bottom = 40;
    // Must be above zero, as X divides by it; Finish sets it to at least 1.
    double xMax = 1;
    // Times outside 0 to xMax are held at the plot's edges. With the default margins and xMax =
    // 1000, t = 500 lands at 70 + 790 * 0.5 = 465.
    double X(double t) const { return left + (width - left - right) * std::clamp(t / xMax, 0.0, 1.0); }
    double PlotBottom() const { return height - bottom; }
    double PlotHeight() const { return height - top - bottom; }
    double PlotWidth() const { return width - left - right; }

    // Leaves the svg element open: the caller appends the axis, lines and legend, and then the
    // closing tag.
    std::string Open() const {
        return fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" "
                           "font-family=\"sans-serif\" font-size=\"11\">\n"
                           "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#fafafa\" stroke=\"#ccc\"/>\n",
                           width, height, left, top, PlotWidth(), PlotHeight());
    }
    // Ticks at round game times, so the labels read 0:10:00, 0:20:00 … rather than odd seconds.
    std::string TimeAxis() const {
        std::string out;
        const double step = TimeStep(xMax, 8);
        // The small tolerance keeps a tick that falls on the very end of the run.
        for (double t = 0; t <= xMax + 1e-6; t += step)
            out += fmt::format("<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" stroke=\"#ddd\"/>"
                               "<text x=\"{0:.1f}\" y=\"{3}\" text-anchor=\"middle\">{4}</text>\n",
                               X(t), top, PlotBottom(), PlotBottom() + 15, Clock(t));
        out += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">game time (h:mm:ss)</text>\n",
                           left + PlotWidth() / 2, height - 5);
        return out;
    }
    // A dashed line where each island after the first was reached, labelled above the plot.
    std::string Arrivals(const std::vector<std::pair<double, int>>& arrivals) const {
        std::string out;
        // Far enough to the left that the first label is never taken for an overlap.
        double lastLabel = -1e9;
        // Entry 0 is the island the run started on, which needs no line.
        for (size_t i = 1; i < arrivals.size(); ++i) {
            const double x = X(arrivals[i].first);
            out += fmt::format("<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" stroke=\"#888\" "
                               "stroke-dasharray=\"4 3\"/>\n",
                               x, top, PlotBottom());
            // Text width is estimated, not measured: about 7 px a character, so "island 2" needs
            // 56 px of distance from the last label drawn.
            const std::string label = IslandName(arrivals[i].second);
            // Labels that would overlap the previous one are left out; the lines stay.
            if (x - lastLabel < 7.0 * static_cast<double>(label.size())) continue;
            lastLabel = x;
            // Near the right edge the label ends at its line instead of running off the chart.
            const bool atEnd = x + 3.5 * static_cast<double>(label.size()) > width - 2;
            // A centred label reaches half its width, 3.5 px a character, past its line. "island 2
            // (cycle 3)" has 18 characters and so 63 px, which means that beyond x = 835 it is
            // anchored at its end.
            out += fmt::format("<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"{}\" fill=\"#555\">{}</text>\n", x,
                               top - 3, atEnd ? "end" : "middle", label);
        }
        return out;
    }
};

// Legend entries in one row above the plot, left to right.
std::string Legend(const Chart& chart, std::initializer_list<std::pair<const char*, const char*>> entries) {
    std::string out;
    double x = chart.left;
    for (const auto& [label, color] : entries) {
        out += fmt::format("<rect x=\"{:.1f}\" y=\"{}\" width=\"14\" height=\"4\" fill=\"{}\"/>"
                           "<text x=\"{:.1f}\" y=\"{}\">{}</text>\n",
                           x, chart.top - 20, color, x + 18, chart.top - 16, label);
        // Moves on by the estimated text width plus 30 px for the swatch and the gaps: "cash"
        // takes 30 + 6.5 * 4 = 56 px.
        x += 30 + 6.5 * static_cast<double>(std::string_view(label).size());
    }
    return out;
}

// "22:40:59 (81 659 s)": long waits are read in hours, short ones in seconds.
std::string Duration(double seconds) {
    if (seconds < 60) return fmt::format("{:.1f} s", seconds);
    return fmt::format("{} ({:.0f} s)", Clock(seconds), seconds);
}

}  // namespace

// An empty path turns that output off. A trace file that cannot be opened only costs the trace:
// the descriptor stays -1 and the report is still recorded.
SimRecorder::SimRecorder(std::string reportDir, std::string tracePath) : m_reportDir(std::move(reportDir)) {
    if (!tracePath.empty()) {
        // Append mode keeps the lines of earlier runs, so a run started again on the same path
        // continues the file.
        m_traceFd = ::open(tracePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (m_traceFd < 0) std::cerr << "cannot open the trace file " << tracePath << "\n";
    }
}

SimRecorder::~SimRecorder() {
    // The descriptor has one owner, as copying is deleted, and Trace resets it to -1 when it
    // closes it early, so it is not closed twice.
    if (m_traceFd >= 0) ::close(m_traceFd);
}

// Boils progress down to cash, the sum of upgrade levels over every group, the island and the
// reset count, and writes a line only when one of these differs from the last line. The first call
// writes too, as the remembered key starts empty.
void SimRecorder::Trace(int64_t frame) {
    auto& islands = game::IslandMgr::Instance();
    int levels = 0;
    for (const auto& [id, group] : game::UpgradeMgr::Instance().infoGroupDic)
        for (const auto& [phase, byType] : group->upgradeDic)
            for (const auto& [type, info] : byType) levels += info->Level();
    const std::string key = fmt::format("{} {} {} {}", game::CurrencyMgr::Instance().Gold(), levels,
                                        islands.CurIslandID(), islands.ResetNumber());
    if (key == m_lastTrace) return;
    m_lastTrace = key;
    // One write per line: a kill leaves whole lines only.
    const std::string line = fmt::format("{} {}\n", frame, key);
    if (::write(m_traceFd, line.data(), line.size()) < 0) {
        ::close(m_traceFd);
        // Ends tracing for the rest of the run, as OnFrame calls Trace only while the descriptor
        // is valid.
        m_traceFd = -1;
    }
}

// Measures how long the player has had something to buy but not the cash for it. Only upgrades
// below their maximum in phases that are open and incomplete count; when there are none, that is
// no wait. Called every half second of game time, so waits are known to about that precision:
// nothing affordable at 10, 10.5 and 11 gives a wait of 1 second from 10.
void SimRecorder::CheckAffordable(double t, int world) {
    using namespace game;
    const IslandInfo* island = IslandMgr::Instance().GetCurIslandInfo();
    const UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup();
    if (!island || !group) return;
    const double gold = CurrencyMgr::Instance().Gold();
    bool candidate = false, affordable = false;
    for (const auto& [phase, infos] : group->upgradeDic) {
        const BuildProgress* progress = island->Progress(phase);
        if (!progress || !progress->CanUpgrade() || progress->IsComplete()) continue;
        for (const auto& [type, info] : infos) {
            if (info->IsMax()) continue;
            candidate = true;
            if (info->Cost <= gold) affordable = true;
        }
    }
    if (candidate && !affordable) {
        // The first look only marks the start. Its length is still zero, so a wait seen at a
        // single look is not recorded.
        if (m_waitStart < 0) m_waitStart = t;
        // The run's record and the island's get the same pair of values, which lets Finish find
        // the island of the longest wait by comparing them. Of equally long waits the earlier one
        // is kept.
        for (Wait* wait : {&m_longestWait, &m_islandWaits[world]})
            if (t - m_waitStart > wait->longest) *wait = {t - m_waitStart, m_waitStart};
    } else {
        m_waitStart = -1;
    }
}

void SimRecorder::OnFrame(double t, int64_t frame, const AutoPlayer& player) {
    // Comes before the report check because a trace can be asked for without a report.
    if (m_traceFd >= 0) Trace(frame);
    if (m_reportDir.empty()) return;
    m_lastTime = t;
    auto& islands = game::IslandMgr::Instance();
    const int world = islands.CurIslandID() + game::IslandMgr::MaxIslandNumber * islands.ResetNumber();
    // The first frame adds the starting island, so the list is never empty afterwards and its last
    // entry is the current world.
    if (m_arrivals.empty() || m_arrivals.back().second != world) {
        m_arrivals.emplace_back(t, world);
        m_waitStart = -1;  // a wait ends with the island it was on
    }
    if (const auto* info = islands.GetCurIslandInfo())
        for (int p = 0; p <= 4; ++p) {
            const auto* progress = info->Progress(static_cast<UpgradePhase>(p));
            if (!progress) continue;
            // Adds the row once and leaves the times already stored, so each phase keeps the first
            // frame on which it was seen open and seen complete. A phase that never opens keeps
            // its row with -1 for both.
            auto [it, added] = m_phases.try_emplace({world, p}, std::make_pair(-1.0, -1.0));
            if (progress->CanUpgrade() && it->second.first < 0) it->second.first = t;
            if (progress->IsComplete() && it->second.second < 0) it->second.second = t;
        }
    // The log is read from where the previous frame stopped, which relies on it only growing. This
    // happens before the affordability check, so a new wait can start on the very frame of a
    // purchase.
    const auto& log = player.Log();
    // A purchase ends a wait: the player had something to buy.
    if (m_logSeen < log.size()) m_waitStart = -1;
    // Entries that begin with "next world" are moves to another island, not purchases, and are
    // passed over.
    for (; m_logSeen < log.size(); ++m_logSeen)
        if (log[m_logSeen].rfind("next world", 0) != 0) m_purchases.push_back({t, world, log[m_logSeen]});
    if (t >= m_nextThink) {
        m_nextThink = t + kThinkInterval;
        CheckAffordable(t, world);
    }
    // The next row is due one interval after this frame's time, so rows are at least a second
    // apart and a late one is not made up for. The first frame gets a row, as the due time starts
    // at 0.
    if (t >= m_nextSample) {
        m_nextSample = t + kSampleInterval;
        m_samples.push_back({t, game::CurrencyMgr::Instance().Gold(), islands.PerSecondIncome(),
                             islands.CurIslandID(), islands.ResetNumber(), player.UpgradesBought()});
    }
}

// Without a report directory there is nothing to do, and that counts as success. The files are
// written one after another, so a failure leaves the earlier ones in place.
bool SimRecorder::Finish(const nlohmann::json& summary) {
    if (m_reportDir.empty()) return true;
    std::error_code ec;
    // The error code is not looked at: if the directory is not there, opening the first file fails
    // and is reported below.
    std::filesystem::create_directories(m_reportDir, ec);
    const std::filesystem::path dir(m_reportDir);

    std::ofstream csv(dir / "timeline.csv");
    csv << "game_seconds,gold,income_per_second,island,reset,upgrades_bought\n";
    for (const Sample& s : m_samples)
        csv << fmt::format("{:.2f},{:.0f},{:.3f},{},{},{}\n", s.t, s.gold, s.income, s.island, s.reset, s.upgrades);
    csv.close();
    // Checked after closing, so one test covers a failed open, a failed write and a failed last
    // flush.
    if (!csv) {
        std::cerr << "cannot write " << (dir / "timeline.csv").string() << "\n";
        return false;
    }

    std::ofstream bought(dir / "purchases.csv");
    bought << "game_seconds,island,reset,purchase\n";
    // Splits the world number again. The reset column counts from 0, unlike the cycle in
    // IslandName: world 12 is island 2, reset 2, but "cycle 3".
    for (const Purchase& b : m_purchases)
        bought << fmt::format("{:.2f},{},{},{}\n", b.t, (b.island - 1) % game::IslandMgr::MaxIslandNumber + 1,
                            (b.island - 1) / game::IslandMgr::MaxIslandNumber, b.what);
    bought.close();
    if (!bought) {
        std::cerr << "cannot write " << (dir / "purchases.csv").string() << "\n";
        return false;
    }

    Chart chart;
    chart.xMax = std::max(1.0, m_lastTime);
    const size_t stride = std::max<size_t>(1, m_samples.size() / kMaxChartPoints);

    // Cash and income per second, log scale from 1 to the next power of ten above the largest value.
    double vMax = 10;
    // Starting from 10 gives at least one decade, so Y never divides by zero. A largest value of
    // 45000 has a logarithm of 4.65 and gives 5 decades, up to 1e5.
    for (const Sample& s : m_samples) vMax = std::max({vMax, s.gold, s.income});
    const int decades = static_cast<int>(std::ceil(std::log10(vMax)));
    // Values below 1, zero included, sit on the bottom line, as they have no place on this scale.
    // With 5 decades, 1000 is drawn at 260 - 224 * 3 / 5 = 125.6.
    auto Y = [&](double v) {
        return chart.PlotBottom() - chart.PlotHeight() * std::log10(std::max(1.0, v)) / decades;
    };
    // Labels at least 16 px apart: every decade on a short scale, every 2nd, 5th … on a long one.
    int labelStep = 1;
    // With 20 decades a step of 1 gives 11.2 px and a step of 2 gives 22.4 px, so every second
    // decade is labelled.
    for (int step : {1, 2, 3, 5, 10, 20, 50, 100}) {
        labelStep = step;
        if (chart.PlotHeight() * step / decades >= 16) break;
    }
    std::string money = chart.Open() + chart.TimeAxis();
    for (int d = 0; d <= decades; ++d) {
        const bool labelled = d % labelStep == 0;
        money += fmt::format("<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"{3}\"/>\n", chart.left,
                             Y(std::pow(10.0, d)), chart.width - chart.right, labelled ? "#ddd" : "#f0f0f0");
        if (labelled)
            money += fmt::format("<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"end\">{}</text>\n", chart.left - 5,
                                 Y(std::pow(10.0, d)) + 4, d == 0 ? std::string("1") : fmt::format("1e{}", d));
    }
    money += fmt::format("<text transform=\"translate(14,{:.1f}) rotate(-90)\" text-anchor=\"middle\">"
                         "cash, cash per second</text>\n",
                         chart.top + chart.PlotHeight() / 2);
    money += chart.Arrivals(m_arrivals);
    for (const auto& [what, color] : {std::pair<const char*, const char*>{"gold", "#d4a017"}, {"income", "#2e7d32"}}) {
        std::string points;
        for (size_t i = 0; i < m_samples.size(); i += stride) {
            const Sample& s = m_samples[i];
            points += fmt::format("{:.1f},{:.1f} ", chart.X(s.t), Y(what[0] == 'g' ? s.gold : s.income));
        }
        money += fmt::format("<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"1.5\" points=\"{}\"/>\n", color,
                             points);
    }
    money += Legend(chart, {{"cash", "#d4a017"}, {"income per second", "#2e7d32"}}) + "</svg>\n";

    // The island the run ended on by arriving at it had no stay: no rows for its phases.
    if (!m_arrivals.empty() && m_arrivals.size() > 1 && m_arrivals.back().first >= m_lastTime - 1.0) {
        // Only the phase rows go; the arrival stays, so its dashed line is still drawn in the
        // charts.
        const int last = m_arrivals.back().second;
        for (auto it = m_phases.begin(); it != m_phases.end();)
            it = it->first.first == last ? m_phases.erase(it) : std::next(it);
    }

    // One bar per island and phase, from opening to completion.
    Chart bars = chart;
    // The height grows by 14 px a row, and the wider left margin makes room for the row labels.
    // The time range is the same as in the cash chart but the plot is narrower, so positions must
    // come from this chart's own X.
    bars.height = bars.top + bars.bottom + 14.0 * static_cast<double>(std::max<size_t>(1, m_phases.size()));
    bars.left = 170;
    std::string timeline = bars.Open() + bars.TimeAxis() + bars.Arrivals(m_arrivals);
    const char* colors[] = {"#e0b050", "#7cb342", "#43a047", "#bf6040", "#5c6bc0"};
    int row = 0;
    for (const auto& [key, span] : m_phases) {
        const double y = bars.top + 14.0 * row++;
        const double from = span.first < 0 ? m_lastTime : span.first;
        // A phase still open is drawn up to the end of the run.
        const double to = span.second < 0 ? m_lastTime : span.second;
        const std::string label = IslandName(key.first) + " " + game::EnumName(static_cast<UpgradePhase>(key.second));
        timeline += fmt::format("<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"end\">{}</text>", bars.left - 5, y + 10,
                                label);
        // A bar is at least 1 px wide, so a phase that opened and completed on the same frame can
        // still be seen.
        if (span.first >= 0)
            timeline += fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"10\" fill=\"{}\""
                                    "{}><title>{} {} - {}</title></rect>",
                                    bars.X(from), y + 2, std::max(1.0, bars.X(to) - bars.X(from)),
                                    colors[key.second % 5], span.second < 0 ? " fill-opacity=\"0.4\"" : "", label,
                                    Clock(from), span.second < 0 ? "not complete" : Clock(to));
        else
            timeline += fmt::format("<text x=\"{}\" y=\"{:.1f}\" fill=\"#999\">not opened</text>", bars.left + 4,
                                    y + 10);
        timeline += "\n";
    }
    // The last two digits of the second colour are its opacity, 0x66 of 0xff or 0.4, to match the
    // bars of unfinished phases.
    timeline += Legend(bars, {{"open until complete", "#5c6bc0"}, {"still open at the end", "#5c6bc066"}}) + "</svg>\n";

    // Upgrades and plants bought over time: the running count.
    Chart buys = chart;
    // At least 1, as the heights below are divided by it even when nothing was bought.
    const double count = std::max<double>(1, static_cast<double>(m_purchases.size()));
    std::string upgrades = buys.Open() + buys.TimeAxis() + buys.Arrivals(m_arrivals);
    const double countStep = std::max(1.0, TimeStep(count, 5));  // the same round steps, as counts
    for (double c = 0; c <= count + 1e-9; c += countStep) {
        const double y = buys.PlotBottom() - buys.PlotHeight() * c / count;
        upgrades += fmt::format("<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"#eee\"/>"
                                "<text x=\"{3}\" y=\"{4:.1f}\" text-anchor=\"end\">{5:.0f}</text>\n",
                                buys.left, y, buys.width - buys.right, buys.left - 5, y + 4, c);
    }
    // The line starts at zero purchases at time 0. Each later point uses i + 1, the count just
    // after that purchase, so the 10th of 40 is a quarter of the way up.
    std::string points = fmt::format("{:.1f},{:.1f} ", buys.X(0), buys.PlotBottom());
    const size_t buyStride = std::max<size_t>(1, m_purchases.size() / kMaxChartPoints);
    for (size_t i = 0; i < m_purchases.size(); i += buyStride)
        points += fmt::format("{:.1f},{:.1f} ", buys.X(m_purchases[i].t),
                              buys.PlotBottom() - buys.PlotHeight() * static_cast<double>(i + 1) / count);
    // This point also brings the line to the full count when the stride skipped the last
    // purchases.
    if (!m_purchases.empty())  // flat to the end of the run after the last purchase
        points += fmt::format("{:.1f},{:.1f} ", buys.X(m_lastTime), buys.PlotBottom() - buys.PlotHeight());
    upgrades += fmt::format("<polyline fill=\"none\" stroke=\"#1565c0\" stroke-width=\"1.5\" points=\"{}\"/>\n",
                            points);
    upgrades += Legend(buys, {{"upgrades and plants bought", "#1565c0"}}) + "</svg>\n";

    // Summary tables: the run, then the time per island and per phase.
    auto row2 = [](const std::string& k, const std::string& v) {
        return fmt::format("<tr><th>{}</th><td>{}</td></tr>\n", Escape(k), Escape(v));
    };
    // The end of the run, not the last once-a-second sample.
    const double finalGold = game::CurrencyMgr::Instance().Gold();
    // Read from the game itself, not from the summary, so the game's managers must still hold the
    // state the run ended in.
    const double finalIncome = game::IslandMgr::Instance().PerSecondIncome();
    std::string table = "<table>\n";
    // Summary fields that are absent fall back to the default given with each.
    table += row2("Goal", summary.value("goal", std::string()));
    table += row2("Reached", summary.value("reached", false) ? "yes" : "no");
    table += row2("Game time", Clock(summary.value("gameSeconds", 0.0)));
    table += row2("Frames", std::to_string(summary.value("frames", int64_t{0})));
    table += row2("Upgrades bought", std::to_string(summary.value("upgradesBought", 0)));
    table += row2("Plants bought", std::to_string(summary.value("plantsBought", 0)));
    table += row2("Final cash", game::ToolMgr::ACNum(finalGold));
    table += row2("Final income per second", game::ToolMgr::ACNum(finalIncome));
    std::string waitWhere;
    // Comparing the doubles exactly works because CheckAffordable stores identical values in both
    // records.
    for (const auto& [world, wait] : m_islandWaits)
        if (wait.longest == m_longestWait.longest && wait.from == m_longestWait.from) waitWhere = ", " + IslandName(world);
    table += row2("Longest wait for an affordable upgrade",
                  m_longestWait.longest > 0
                      ? fmt::format("{} from {}{}", Duration(m_longestWait.longest), Clock(m_longestWait.from), waitWhere)
                      : "none");
    table += row2("Wall time", fmt::format("{:.2f} s", summary.value("wallSeconds", 0.0)));
    table += row2("Game time / wall time", fmt::format("{:.0f}", summary.value("speedUp", 0.0)));
    table += "</table>\n";

    std::string islandTable = "<table>\n<tr><th>Island</th><th>Arrived</th><th>Time there</th><th>Finished</th>"
                              "<th>Upgrades bought</th><th>Cash when leaving</th>"
                              "<th>Longest wait for an affordable upgrade</th></tr>\n";
    if (const auto it = summary.find("islands"); it != summary.end() && it->is_array())
        for (const auto& v : *it) {
            // Has to be built just as in OnFrame, or the wait would not be found: island 2 with
            // reset 1 is world 7.
            const int world = v.value("island", 0) + game::IslandMgr::MaxIslandNumber * v.value("resetNumber", 0);
            const auto wait = m_islandWaits.find(world);
            const bool finished = v.value("finished", false);
            islandTable += fmt::format(
                "<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n",
                IslandName(world), Clock(v.value("startSeconds", 0.0)), Clock(v.value("gameSeconds", 0.0)),
                finished ? "yes" : "no (the run ended there)", v.value("upgradesBought", 0),
                finished ? game::ToolMgr::ACNum(v.value("gold", 0.0)) : "-",
                wait == m_islandWaits.end() || wait->second.longest <= 0
                    ? std::string("none")
                    : fmt::format("{} from {}", Duration(wait->second.longest), Clock(wait->second.from)));
        }
    islandTable += "</table>\n";

    std::string phases = "<table>\n<tr><th>Island</th><th>Phase</th><th>Opened</th><th>Completed</th>"
                         "<th>Time open</th></tr>\n";
    for (const auto& [key, span] : m_phases) {
        // Phases that never opened are left out here; the bar chart shows them as "not opened".
        if (span.first < 0) continue;
        phases += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n", IslandName(key.first),
                              game::EnumName(static_cast<UpgradePhase>(key.second)), Clock(span.first),
                              span.second < 0 ? "-" : Clock(span.second),
                              span.second < 0 ? Clock(m_lastTime - span.first) + " so far"
                                              : Clock(span.second - span.first));
    }
    phases += "</table>\n";

    // The charts are inline and the links to the CSV files are relative, so the directory can be
    // moved as a whole.
    std::ofstream html(dir / "report.html");
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Isleworks balance report</title>\n"
            "<style>body{font-family:sans-serif;margin:20px;color:#222}table{border-collapse:collapse;margin:8px 0}"
            "th,td{border:1px solid #ccc;padding:3px 8px;text-align:left}h2{margin-top:28px}</style></head><body>\n"
            "<h1>Isleworks balance report</h1>\n<h2>Summary</h2>\n"
         << table << "<h3>Time per island</h3>\n"
         << islandTable << "<h3>Time per phase</h3>\n"
         << phases << "<h2>Cash and income per second (log scale)</h2>\n"
         << money << "<h2>Islands and phases</h2>\n"
         << timeline << "<h2>Upgrades and plants bought over time</h2>\n"
         << upgrades
         << "<p>Data: <a href=\"timeline.csv\">timeline.csv</a> (one row per game second), "
            "<a href=\"purchases.csv\">purchases.csv</a> (one row per upgrade level or plant bought)</p>\n"
            "</body></html>\n";
    html.close();
    if (!html) {
        std::cerr << "cannot write " << (dir / "report.html").string() << "\n";
        return false;
    }
    return true;
}

}  // namespace app
