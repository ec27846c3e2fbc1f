// Plays like a sensible player, through the game's own operations only: every
// half second of game time it buys the affordable upgrade of an open phase that
// adds the most income per second per unit of cash (free levels first), or the
// next plant once the grass is laid, when a plant adds more per unit of cash;
// once the island's last phase is finished it moves on to the next island.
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

    float m_timer = 0.f;
    int m_bought = 0;
    int m_plants = 0;
    int m_islandsLeft = 0;
    std::vector<std::string> m_log;
};

}  // namespace app
