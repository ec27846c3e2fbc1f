/*
 * Records each event in memory first, then, while a file path is set, appends it as one line of
 * JSON.
 */
#include "platform/services/analytics_service.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/log.h"

namespace platform {

std::string AnalyticsService::ToJson(const AnalyticsEvent& event) {
    nlohmann::json args = nlohmann::json::array();
    // Each value keeps its own JSON type: an int64_t 3 is written as 3, a double as 3.0, a bool as
    // true.
    for (const auto& v : event.args) std::visit([&args](const auto& x) { args.push_back(x); }, v);
    return nlohmann::json{{"event", event.name}, {"args", args}}.dump();
}

void AnalyticsService::CustomEvent(const std::string& name, std::vector<AnalyticsValue> args) {
    m_events.push_back({name, std::move(args)});
    if (m_file.empty()) return;
    std::ofstream out(m_file, std::ios::app);
    if (!out) {
        Log::Error("Cannot append analytics to " + m_file);
        // Dropping the path logs the failure once; later events stay in memory only until SetFile
        // is called again.
        m_file.clear();
        return;
    }
    out << ToJson(m_events.back()) << '\n';
}

}  // namespace platform
