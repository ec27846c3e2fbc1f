// Custom analytics events: a name and an ordered argument array. Recorded in
// memory (tests, the console) and, when a file is set, appended as JSON lines.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform {

using AnalyticsValue = std::variant<int64_t, double, bool, std::string>;

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsValue> args;
};

class AnalyticsService {
public:
    void CustomEvent(const std::string& name, std::vector<AnalyticsValue> args);
    const std::vector<AnalyticsEvent>& Events() const { return m_events; }
    void Clear() { m_events.clear(); }
    // Appends every later event to this file ("" stops).
    void SetFile(const std::string& path) { m_file = path; }
    static std::string ToJson(const AnalyticsEvent& event);

private:
    std::vector<AnalyticsEvent> m_events;
    std::string m_file;
};

}  // namespace platform
