// Plays like a sensible player, through the game's own operations only: every
// half second of game time it buys the affordable upgrade of an open phase that
// adds the most income per second per unit of cash (free levels first), or the
// next plant once the grass is laid, when a plant adds more per unit of cash;
// once the island's last phase is finished it moves on to the next island.
// With clicks on it makes the same decisions but acts by tapping the real UI
// (phase tab, upgrade card, finished-island and next-world buttons).
#pragma once

#include <string>
#include <vector>

namespace game {
class UpgradeInfo;
}
namespace platform {
class HeadlessInputFeeder;
}

namespace app {

class AutoPlayer {
public:
    static constexpr float kThinkInterval = 0.5f;

    // Acts by tapping the UI through this input (null: direct calls).
    void UseClicks(platform::HeadlessInputFeeder* feeder) { m_feeder = feeder; }

    // Called every frame; acts at most once per think interval.
    void Tick(float deltaTime);
    // One decision now: buys at most one upgrade or plant. Returns whether it bought.
    bool Act();

    // Starts the move to the next island when the current one is finished; true when it did.
    bool MoveOnIfDone();

    int UpgradesBought() const { return m_bought; }
    int PlantsBought() const { return m_plants; }
    int IslandsLeft() const { return m_islandsLeft; }
    const std::vector<std::string>& Log() const { return m_log; }

private:
    // The best affordable upgrade and its value (income per second gained per unit of cash).
    game::UpgradeInfo* BestUpgrade(double& value) const;
    // The value of the next plant of the island, or a negative value when none can be bought.
    static double PlantValue();
    // Buys the next plant with the direct call; true when it bought.
    bool BuyPlant();

    // Click mode: one step per frame; a tap needs two frames before its result shows.
    void TickClicks();
    // Starts the next click of a burst; false when there is nothing to do.
    bool ClickNext();
    bool MoveOnByClicks();
    // Taps the centre of a control; false (logged) when it cannot be found.
    bool Click(const std::string& window, const std::string& path);
    void CheckPending();

    enum class Pending { None, Tab, Card, Finish, Next };

    platform::HeadlessInputFeeder* m_feeder = nullptr;
    Pending m_pending = Pending::None;
    game::UpgradeInfo* m_target = nullptr;  // the upgrade the pending click should buy
    int m_levelBefore = 0;
    int m_waitFrames = 0;
    int m_burst = 0;  // clicks left in this half second's burst

    float m_timer = 0.f;
    int m_bought = 0;
    int m_plants = 0;
    int m_islandsLeft = 0;
    std::vector<std::string> m_log;
};

}  // namespace app
