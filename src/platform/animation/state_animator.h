// The animation controller templates create as "Animator": the parameters and
// triggers of platform::Animator plus states, transitions between them and a
// simple transform motion per state, so triggers and bools show on screen.
// Template fields (string lists):
//   "states":      ["Idle", "Act"]                           first = entry state
//   "motions":     ["Act: position 0,0,0 > 0,0.5,0; duration 0.4; pingpong"]
//   "transitions": ["Idle -> Act on Act", "Any -> Run if IsRun & !IsCarry", "Open -> Shown when done"]
// Transitions are checked once per Update: "Any" ones first, then the current
// state's, in list order; a trigger is used up by the transition it fires.
// Code that writes the three lists directly calls Reload() afterwards.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/effects/animator.h"

namespace platform {

class StateAnimator : public Animator {
public:
    std::vector<std::string> motions;
    std::vector<std::string> transitions;
    bool unscaledTime = false;  // run on the unscaled clock (windows)

    const std::string& CurrentState() const { return m_states.empty() ? m_none : m_states[m_current].name; }
    bool IsInState(std::string_view name) const { return CurrentState() == name; }
    // Seconds spent in the current state.
    float StateTime() const { return m_time; }
    // Has the current state's motion run to its end (always true without one)?
    bool MotionDone() const;
    // Every state entered since the last restart, in order (the entry state first).
    const std::vector<std::string>& StateHistory() const { return m_history; }
    // Reads the three lists again (after code changed them) and restarts at the entry state.
    void Reload();
    // What templates and clones write: the next Update reads the lists again when they differ
    // from the ones last read (comparing them every frame cost more than the rest of the update).
    void SetStates(const std::vector<std::string>& v);
    void SetMotions(const std::vector<std::string>& v);
    void SetTransitions(const std::vector<std::string>& v);
    // Rebind through this type restarts at once; through platform::Animator at the next Update.
    void Rebind();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Channel {
        bool used = false;
        glm::vec3 from{0.f}, to{0.f};
    };
    struct State {
        std::string name;
        Channel position, rotation, scale;
        float duration = 0.f;
        bool loop = false;
        bool pingpong = false;
        // Worked out once after parsing: the turns of the rotation's ends, and the
        // pose at k = 1 that a state without duration or a run-out motion holds.
        glm::quat fromRotation{1.f, 0.f, 0.f, 0.f}, toRotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 endPosition{0.f}, endScale{1.f};
        glm::quat endRotation{1.f, 0.f, 0.f, 0.f};
    };
    struct Condition {
        std::string name;
        bool value = true;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::string trigger;
        std::vector<Condition> bools;
        bool whenDone = false;
    };
    void Parse();
    int StateIndex(const std::string& name, bool create);
    void Enter(int state);
    void Restart();
    void ApplyPose();
    bool TryTransition(size_t index);
    // IsTriggerSet of transition `index`'s trigger, asked again only after the triggers changed.
    bool Triggered(size_t index) {
        if (m_triggered.empty() || m_triggersSeen != TriggerVersion()) AskTriggers();
        return m_triggered[index];
    }
    void AskTriggers();
    // Whether every bool condition of transition `index` holds, asked again only after the bools changed.
    bool BoolsHold(size_t index) {
        if (m_boolsHold.empty() || m_boolsSeen != BoolVersion()) AskBools();
        return m_boolsHold[index];
    }
    void AskBools();
    // Looks for a transition to fire (the "Any" ones first); false when none did.
    bool TakeTransition();
    void Error(const std::string& what, const std::string& entry) const;

    std::vector<State> m_states;
    std::vector<Transition> m_transitions;
    std::vector<char> m_triggered;  // per transition, for m_triggersSeen; empty = not known
    uint64_t m_triggersSeen = 0;
    std::vector<char> m_boolsHold;  // per transition, for m_boolsSeen; empty = not known
    uint64_t m_boolsSeen = 0;
    // A look at the transitions that found none to fire, and no "when done" one
    // still waiting for the motion: nothing can fire before the state, a trigger
    // or a bool changes.
    struct Settled {
        bool known = false;
        size_t state = 0;
        uint64_t triggers = 0;
        uint64_t bools = 0;
    };
    Settled m_settled;
    bool m_waitsForMotion = false;  // set by TryTransition when a "when done" check failed
    std::vector<std::string> m_history;
    std::vector<std::string> m_parsedStates, m_parsedMotions, m_parsedTransitions;
    size_t m_current = 0;
    float m_time = 0.f;
    int m_seenRebinds = 0;
    bool m_parsed = false;
    bool m_listsSet = false;  // a setter ran since the last Parse
    bool m_started = false;
    std::string m_none;
};

}  // namespace platform
