/*
 * Sends loader problems to the log and to the innermost live Capture. Each Capture restores the
 * one it replaced, so captures must end in reverse order of creation.
 */
#include "core/refdata/ref_data_diag.h"

#include "platform/log.h"

namespace game {
namespace {
RefDataDiag::Capture* g_capture = nullptr;
}

RefDataDiag::Capture::Capture() : m_previous(g_capture) { g_capture = this; }
RefDataDiag::Capture::~Capture() { g_capture = m_previous; }

void RefDataDiag::Error(std::string_view table, int line, std::string message) {
    // Logged first, since the message is moved away below.
    platform::Log::Error(message);
    if (g_capture) g_capture->Add({std::string(table), line, std::move(message)});
}

void RefDataDiag::Silent(std::string_view table, int line, std::string message) {
    if (g_capture) g_capture->Add({std::string(table), line, std::move(message)});
}

bool RefDataDiag::Capturing() { return g_capture != nullptr; }

}  // namespace game
