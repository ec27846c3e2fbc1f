// The entry component. It configures the process, loads the tables,
// initialises every manager in a fixed order, switches to the main state and
// from then on ticks the managers that have no scene node. Quitting or losing
// the focus saves the game.
#pragma once

#include "core/framework/scene_singleton.h"
#include "platform/sequence.h"

namespace game {

class Launch : public SceneSingleton<Launch> {
public:
    Launch() = default;

    int LeftTime() const { return m_leftTime; }
    void SetLeftTime(int value);

    platform::Sequence InitClient();
    void InitLogic();
    void InitView();
    void SaveData();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnApplicationFocus(bool hasFocus) override;

    float interval = 1.f;
    float curTimer = 0.f;

private:
    void PrefetchTemplates();

    int m_leftTime = 0;
};

}  // namespace game
