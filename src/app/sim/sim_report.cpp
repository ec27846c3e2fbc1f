#include "app/sim/sim_report.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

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
constexpr size_t kMaxChartPoints = 1500;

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

std::string Clock(double seconds) {
    const int64_t s = static_cast<int64_t>(seconds);
    return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

// Chart frame: plot area inside margins, x in game seconds.
struct Chart {
    double width = 900, height = 300, left = 70, right = 20, top = 20, bottom = 40;
    double xMax = 1;
    double X(double t) const { return left + (width - left - right) * std::clamp(t / xMax, 0.0, 1.0); }
    double PlotBottom() const { return height - bottom; }
    double PlotHeight() const { return height - top - bottom; }

    std::string Open() const {
        return fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" "
                           "font-family=\"sans-serif\" font-size=\"11\">\n"
                           "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#fafafa\" stroke=\"#ccc\"/>\n",
                           width, height, left, top, width - left - right, PlotHeight());
    }
    std::string TimeAxis() const {
        std::string out;
        for (int i = 0; i <= 6; ++i) {
            const double t = xMax * i / 6;
            out += fmt::format("<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" stroke=\"#ddd\"/>"
                               "<text x=\"{0:.1f}\" y=\"{3}\" text-anchor=\"middle\">{4}</text>\n",
                               X(t), top, PlotBottom(), PlotBottom() + 15, Clock(t));
        }
        out += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">game time (h:mm:ss)</text>\n",
                           left + (width - left - right) / 2, height - 5);
        return out;
    }
};

}  // namespace

SimRecorder::SimRecorder(std::string reportDir, std::string tracePath) : m_reportDir(std::move(reportDir)) {
    if (!tracePath.empty()) {
        m_traceFd = ::open(tracePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (m_traceFd < 0) std::cerr << "cannot open the trace file " << tracePath << "\n";
    }
}

SimRecorder::~SimRecorder() {
    if (m_traceFd >= 0) ::close(m_traceFd);
}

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
        m_traceFd = -1;
    }
}

void SimRecorder::CheckAffordable(double t) {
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
        if (m_waitStart < 0) m_waitStart = t;
        if (t - m_waitStart > m_longestWait) {
            m_longestWait = t - m_waitStart;
            m_longestWaitAt = m_waitStart;
        }
    } else {
        m_waitStart = -1;
    }
}

void SimRecorder::OnFrame(double t, int64_t frame, const AutoPlayer& player) {
    if (m_traceFd >= 0) Trace(frame);
    if (m_reportDir.empty()) return;
    m_lastTime = t;
    auto& islands = game::IslandMgr::Instance();
    const int world = islands.CurIslandID() + game::IslandMgr::MaxIslandNumber * islands.ResetNumber();
    if (const auto* info = islands.GetCurIslandInfo())
        for (int p = 0; p <= 4; ++p) {
            const auto* progress = info->Progress(static_cast<UpgradePhase>(p));
            if (!progress) continue;
            auto [it, added] = m_phases.try_emplace({world, p}, std::make_pair(-1.0, -1.0));
            if (progress->CanUpgrade() && it->second.first < 0) it->second.first = t;
            if (progress->IsComplete() && it->second.second < 0) it->second.second = t;
        }
    const auto& log = player.Log();
    // A purchase ends a wait: the player had something to buy.
    if (m_logSeen < log.size()) m_waitStart = -1;
    for (; m_logSeen < log.size(); ++m_logSeen) m_purchases.push_back({t, world, log[m_logSeen]});
    if (t >= m_nextThink) {
        m_nextThink = t + kThinkInterval;
        CheckAffordable(t);
    }
    if (t >= m_nextSample) {
        m_nextSample = t + kSampleInterval;
        m_samples.push_back({t, game::CurrencyMgr::Instance().Gold(), islands.PerSecondIncome(),
                             islands.CurIslandID(), islands.ResetNumber(), player.UpgradesBought()});
    }
}

bool SimRecorder::Finish(const nlohmann::json& summary) {
    if (m_reportDir.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(m_reportDir, ec);
    const std::filesystem::path dir(m_reportDir);

    std::ofstream csv(dir / "timeline.csv");
    csv << "game_seconds,gold,income_per_second,island,reset,upgrades_bought\n";
    for (const Sample& s : m_samples)
        csv << fmt::format("{:.2f},{:.0f},{:.3f},{},{},{}\n", s.t, s.gold, s.income, s.island, s.reset, s.upgrades);
    csv.close();
    if (!csv) {
        std::cerr << "cannot write " << (dir / "timeline.csv").string() << "\n";
        return false;
    }

    Chart chart;
    chart.xMax = std::max(1.0, m_lastTime);
    const size_t stride = std::max<size_t>(1, m_samples.size() / kMaxChartPoints);

    // Cash and income per second, log scale.
    double vMax = 10;
    for (const Sample& s : m_samples) vMax = std::max({vMax, s.gold, s.income});
    const double decades = std::ceil(std::log10(vMax));
    auto Y = [&](double v) {
        return chart.PlotBottom() - chart.PlotHeight() * std::log10(std::max(1.0, v)) / decades;
    };
    std::string money = chart.Open() + chart.TimeAxis();
    for (int d = 0; d <= decades; ++d)
        money += fmt::format("<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"#eee\"/>"
                             "<text x=\"{3}\" y=\"{4:.1f}\" text-anchor=\"end\">1e{5}</text>\n",
                             chart.left, Y(std::pow(10.0, d)), chart.width - chart.right, chart.left - 5,
                             Y(std::pow(10.0, d)) + 4, d);
    for (const auto& [what, color] : {std::pair<const char*, const char*>{"gold", "#d4a017"}, {"income", "#2e7d32"}}) {
        std::string points;
        for (size_t i = 0; i < m_samples.size(); i += stride) {
            const Sample& s = m_samples[i];
            points += fmt::format("{:.1f},{:.1f} ", chart.X(s.t), Y(what[0] == 'g' ? s.gold : s.income));
        }
        money += fmt::format("<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"1.5\" points=\"{}\"/>\n", color,
                             points);
    }
    money += "<text x=\"80\" y=\"35\" fill=\"#d4a017\">cash</text><text x=\"120\" y=\"35\" fill=\"#2e7d32\">"
             "income per second</text></svg>\n";

    // One bar per island and phase, from opening to completion.
    Chart bars = chart;
    bars.height = bars.top + bars.bottom + 14.0 * std::max<size_t>(1, m_phases.size());
    bars.left = 150;
    std::string timeline = bars.Open() + bars.TimeAxis();
    const char* colors[] = {"#e0b050", "#7cb342", "#43a047", "#bf6040", "#5c6bc0"};
    int row = 0;
    for (const auto& [key, span] : m_phases) {
        const double y = bars.top + 14.0 * row++;
        const double from = span.first < 0 ? m_lastTime : span.first;
        const double to = span.second < 0 ? m_lastTime : span.second;
        const std::string label =
            fmt::format("island {} {}", key.first, game::EnumName(static_cast<UpgradePhase>(key.second)));
        timeline += fmt::format("<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"end\">{}</text>", bars.left - 5, y + 10,
                                label);
        if (span.first >= 0)
            timeline += fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"10\" fill=\"{}\""
                                    "{}><title>{} {} - {}</title></rect>",
                                    bars.X(from), y + 2, std::max(1.0, bars.X(to) - bars.X(from)),
                                    colors[key.second % 5], span.second < 0 ? " fill-opacity=\"0.4\"" : "", label,
                                    Clock(from), span.second < 0 ? "not complete" : Clock(to));
        timeline += "\n";
    }
    timeline += "</svg>\n";

    // Upgrades bought over time: the running count.
    Chart buys = chart;
    const double count = std::max<double>(1, static_cast<double>(m_purchases.size()));
    std::string upgrades = buys.Open() + buys.TimeAxis();
    for (int i = 0; i <= 4; ++i) {
        const double y = buys.PlotBottom() - buys.PlotHeight() * i / 4;
        upgrades += fmt::format("<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"end\">{:.0f}</text>\n", buys.left - 5,
                                y + 4, count * i / 4);
    }
    std::string points = fmt::format("{:.1f},{:.1f} ", buys.X(0), buys.PlotBottom());
    const size_t buyStride = std::max<size_t>(1, m_purchases.size() / kMaxChartPoints);
    for (size_t i = 0; i < m_purchases.size(); i += buyStride)
        points += fmt::format("{:.1f},{:.1f} ", buys.X(m_purchases[i].t),
                              buys.PlotBottom() - buys.PlotHeight() * static_cast<double>(i + 1) / count);
    upgrades += fmt::format("<polyline fill=\"none\" stroke=\"#1565c0\" stroke-width=\"1.5\" points=\"{}\"/></svg>\n",
                            points);

    // Summary table.
    auto row2 = [](const std::string& k, const std::string& v) {
        return fmt::format("<tr><th>{}</th><td>{}</td></tr>\n", Escape(k), Escape(v));
    };
    const double finalGold = m_samples.empty() ? 0 : m_samples.back().gold;
    const double finalIncome = m_samples.empty() ? 0 : m_samples.back().income;
    std::string table = "<table>\n";
    table += row2("Goal", summary.value("goal", std::string()));
    table += row2("Reached", summary.value("reached", false) ? "yes" : "no");
    table += row2("Game time", Clock(summary.value("gameSeconds", 0.0)));
    table += row2("Frames", std::to_string(summary.value("frames", int64_t{0})));
    table += row2("Upgrades bought", std::to_string(summary.value("upgradesBought", 0)));
    table += row2("Final cash", game::ToolMgr::ACNum(finalGold));
    table += row2("Final income per second", game::ToolMgr::ACNum(finalIncome));
    table += row2("Longest wait for an affordable upgrade",
                  fmt::format("{:.1f} s (from {})", m_longestWait, Clock(m_longestWaitAt)));
    table += row2("Wall time", fmt::format("{:.2f} s", summary.value("wallSeconds", 0.0)));
    table += row2("Game time / wall time", fmt::format("{:.0f}", summary.value("speedUp", 0.0)));
    table += "</table>\n";

    std::string phases = "<table>\n<tr><th>Island</th><th>Phase</th><th>Opened</th><th>Completed</th>"
                         "<th>Duration</th></tr>\n";
    for (const auto& [key, span] : m_phases) {
        if (span.first < 0) continue;
        phases += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n", key.first,
                              game::EnumName(static_cast<UpgradePhase>(key.second)), Clock(span.first),
                              span.second < 0 ? "-" : Clock(span.second),
                              span.second < 0 ? "-" : Clock(span.second - span.first));
    }
    phases += "</table>\n";

    std::ofstream html(dir / "report.html");
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Isleworks balance report</title>\n"
            "<style>body{font-family:sans-serif;margin:20px;color:#222}table{border-collapse:collapse;margin:8px 0}"
            "th,td{border:1px solid #ccc;padding:3px 8px;text-align:left}h2{margin-top:28px}</style></head><body>\n"
            "<h1>Isleworks balance report</h1>\n<h2>Summary</h2>\n"
         << table << "<h2>Cash and income per second (log scale)</h2>\n"
         << money << "<h2>Islands and phases</h2>\n"
         << timeline << phases << "<h2>Upgrades bought over time</h2>\n"
         << upgrades << "<p>Timeline data: <a href=\"timeline.csv\">timeline.csv</a></p>\n</body></html>\n";
    html.close();
    if (!html) {
        std::cerr << "cannot write " << (dir / "report.html").string() << "\n";
        return false;
    }
    return true;
}

}  // namespace app
