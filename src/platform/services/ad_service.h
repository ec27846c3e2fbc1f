// The outside ad service: rewarded videos and interstitials. The game reaches
// it only through its ad gate. The headless service answers as tests and the
// console tell it (ready or not, watched or skipped), at the end of the frame
// after the request, never inside the request itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

class AdService {
public:
    virtual ~AdService() = default;
    virtual bool IsRewardADReady() const = 0;
    // `done` runs once, on the main thread, only after the video was watched to the end.
    virtual void ShowRewardAD(const std::string& placement, std::function<void()> done,
                              std::function<void()> failed) = 0;
    virtual void ShowInterstitialAD() = 0;
    // The two service events the game subscribes to.
    std::function<void()> onRewardGranted;
    std::function<void()> onInterstitialClosed;
    // Called by the engine once per frame to deliver pending answers.
    virtual void Tick() {}
};

class HeadlessAdService final : public AdService {
public:
    enum class Answer { Watch, Skip, Hold };

    bool IsRewardADReady() const override { return m_ready; }
    void ShowRewardAD(const std::string& placement, std::function<void()> done, std::function<void()> failed) override;
    void ShowInterstitialAD() override;
    void Tick() override;

    void SetReady(bool ready) { m_ready = ready; }
    // What happens to the next requests; Hold keeps them pending until Resolve.
    void SetAnswer(Answer answer) { m_answer = answer; }
    // Answers every pending request now, as watched or skipped.
    void ResolvePending(bool watched);

    struct Request {
        std::string placement;
        bool rewarded;
    };
    const std::vector<Request>& History() const { return m_history; }
    size_t PendingCount() const { return m_pending.size(); }

private:
    struct Pending {
        std::string placement;
        std::function<void()> done;
        std::function<void()> failed;
        int ticks = 0;  // end-of-frame ticks seen since the request
    };
    bool m_ready = true;
    Answer m_answer = Answer::Watch;
    std::vector<Pending> m_pending;
    std::vector<Request> m_history;
};

}  // namespace platform
