// Plays like a sensible player, through the game's own operations only: every
// half second of game time it buys the affordable upgrade of an open phase that
// adds the most income per second per unit of cash (free levels first).
#pragma once

#include <string>
#include <vector>

namespace game {
class UpgradeInfo;
}

namespace app {

class AutoPlayer {
public:
    static constexpr float kThinkInterval = 0.5f;

    // Called every frame; acts at most once per think interval.
    void Tick(float deltaTime);
    // One decision now: buys at most one upgrade. Returns whether it bought.
    bool Act();

    int UpgradesBought() const { return m_bought; }
    const std::vector<std::string>& Log() const { return m_log; }

private:
    game::UpgradeInfo* BestUpgrade() const;

    float m_timer = 0.f;
    int m_bought = 0;
    std::vector<std::string> m_log;
};

}  // namespace app
