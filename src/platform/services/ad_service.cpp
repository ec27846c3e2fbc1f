/*
 * Queues each reward request with its two callbacks and answers it later, while an interstitial
 * closes inside its own call. Tick answers by the current answer mode; ResolvePending empties the
 * queue at once, whatever the mode.
 */
#include "platform/services/ad_service.h"

namespace platform {

void HeadlessAdService::ShowRewardAD(const std::string& placement, std::function<void()> done,
                                     std::function<void()> failed) {
    m_history.push_back({placement, true});
    m_pending.push_back({placement, std::move(done), std::move(failed), 0});
}

void HeadlessAdService::ShowInterstitialAD() {
    m_history.push_back({"", false});
    if (onInterstitialClosed) onInterstitialClosed();
}

void HeadlessAdService::ResolvePending(bool watched) {
    std::vector<Pending> answered;
    // Taking the queue out first lets a callback ask for another ad: the new request lands in the
    // emptied m_pending, not in the vector being walked.
    answered.swap(m_pending);
    for (auto& p : answered) {
        if (watched) {
            if (onRewardGranted) onRewardGranted();
            if (p.done) p.done();
        } else if (p.failed) {
            p.failed();
        }
    }
}

void HeadlessAdService::Tick() {
    if (m_answer == Answer::Hold || m_pending.empty()) return;
    // A request is answered at the end of the frame after the one it was made in.
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : m_pending) {
        // A new request counts 1 here and waits, then counts 2 on the next tick and is due. Hold
        // returns above, so held time does not count.
        ++p.ticks;
        (p.ticks >= 2 ? due : later).push_back(std::move(p));
    }
    m_pending.swap(later);
    const bool watched = m_answer == Answer::Watch;
    for (auto& p : due) {
        if (watched) {
            if (onRewardGranted) onRewardGranted();
            if (p.done) p.done();
        } else if (p.failed) {
            p.failed();
        }
    }
}

}  // namespace platform
