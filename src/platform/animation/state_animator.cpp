/*
 * Runs a small state machine written as text lists and moves its node's local position, rotation
 * and scale. Parse turns the lists into states and transitions, and Restart enters the first
 * state. Each Update then advances the state's time, applies the pose and takes at most one
 * transition. Transitions refer to states by index, so states and transitions are rebuilt
 * together. To save work, Update skips the transition scan while nothing that could change its
 * result has moved.
 */
#include "platform/animation/state_animator.h"

#include <cmath>

#include "platform/log.h"
#include "platform/math/rotation.h"
#include "platform/number_text.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Empty pieces are kept: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece.
// The pieces are views, so the text behind them must outlive the result.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep) {
            parts.push_back(Trim(s.substr(start, i - start)));
            start = i + 1;
        }
    return parts;
}

// "x,y,z" or a single number for all three.
bool ParseVec3(std::string_view text, glm::vec3& out) {
    const auto parts = Split(text, ',');
    if (parts.size() == 1) {
        float v;
        if (!ParseFloat(parts[0], v)) return false;
        out = glm::vec3(v);
        return true;
    }
    if (parts.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!ParseFloat(parts[static_cast<size_t>(i)], out[i])) return false;
    return true;
}

// Splits off the first word.
std::string_view Word(std::string_view& s) {
    // For "position 0,0,0 > 1,2,3" this returns "position" and leaves "0,0,0 > 1,2,3" in s.
    s = Trim(s);
    size_t i = 0;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    std::string_view w = s.substr(0, i);
    s = Trim(s.substr(i));
    return w;
}

}  // namespace

void StateAnimator::Error(const std::string& what, const std::string& entry) const {
    Log::Error("Animator " + (GetNode() ? GetNode()->Path() : std::string("?")) + ": " + what + " \"" + entry + "\"");
}

// Returns -1 for an unknown name unless create is set, and for an empty name even then. Adding a
// state can move the vector's storage, so references to states taken earlier must not be used
// after it.
int StateAnimator::StateIndex(const std::string& name, bool create) {
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == name) return static_cast<int>(i);
    if (!create || name.empty()) return -1;
    m_states.push_back({});
    m_states.back().name = name;
    return static_cast<int>(m_states.size() - 1);
}

void StateAnimator::Parse() {
    m_settled.known = false;
    m_states.clear();
    m_transitions.clear();
    m_triggered.clear();
    m_boolsHold.clear();
    // Copies of the lists as parsed, which Update compares with the current ones to see whether a
    // setter really changed something.
    m_parsedStates = states;
    m_parsedMotions = motions;
    m_parsedTransitions = transitions;
    m_parsed = true;
    m_listsSet = false;
    // The listed names go in first, so the first non-empty one gets index 0, the entry state.
    // Names met only in motions or transitions are appended after them.
    for (const std::string& s : states) StateIndex(std::string(Trim(s)), true);

    for (const std::string& entry : motions) {
        const size_t colon = entry.find(':');
        const std::string name(Trim(std::string_view(entry).substr(0, colon)));
        if (colon == std::string::npos || name.empty()) {
            Error("cannot read motion", entry);
            continue;
        }
        // The reference stays valid for the whole inner loop, since nothing there adds a state.
        State& st = m_states[static_cast<size_t>(StateIndex(name, true))];
        for (std::string_view part : Split(std::string_view(entry).substr(colon + 1), ';')) {
            if (part.empty()) continue;
            std::string_view rest = part;
            const std::string_view key = Word(rest);
            bool ok = true;
            if (key == "position" || key == "rotation" || key == "scale") {
                Channel& ch = key == "position" ? st.position : key == "rotation" ? st.rotation : st.scale;
                const size_t arrow = rest.find('>');
                ok = arrow != std::string_view::npos && ParseVec3(Trim(rest.substr(0, arrow)), ch.from) &&
                     ParseVec3(Trim(rest.substr(arrow + 1)), ch.to);
                // A part that fails to read leaves its channel unused, while the other parts of
                // the same motion still count.
                ch.used = ok;
            } else if (key == "duration") {
                ok = ParseFloat(rest, st.duration) && st.duration >= 0.f;
            } else if (key == "loop" && rest.empty()) {
                st.loop = true;
            } else if (key == "pingpong" && rest.empty()) {
                st.loop = st.pingpong = true;
            } else {
                ok = false;
            }
            if (!ok) Error("cannot read motion part \"" + std::string(part) + "\" of", entry);
        }
    }

    // The end pose uses the same formula as ApplyPose with k = 1 instead of copying "to", because
    // float rounding can make the two differ: from 1e8 to 1, the difference rounds to -1e8 and the
    // sum is 0, not 1.
    for (State& st : m_states) {
        st.fromRotation = math::EulerToQuat(st.rotation.from);
        st.toRotation = math::EulerToQuat(st.rotation.to);
        st.endPosition = st.position.from + (st.position.to - st.position.from) * 1.f;
        st.endRotation = math::QuatSlerp(st.fromRotation, st.toRotation, 1.f);
        st.endScale = st.scale.from + (st.scale.to - st.scale.from) * 1.f;
    }

    for (const std::string& entry : transitions) {
        // "Idle -> Run on go if ready&!hurt when done" needs trigger go, ready true, hurt false
        // and a finished motion. "if" has to follow "on", because its conditions run up to " when"
        // or the end of the text: "if ready on go" would give one condition named "ready on go".
        std::string_view rest = entry;
        const std::string from(Word(rest));
        const std::string_view arrow = Word(rest);
        const std::string to(Word(rest));
        if (from.empty() || arrow != "->" || to.empty() || to == "Any") {
            Error("cannot read transition", entry);
            continue;
        }
        Transition t;
        // -1 stands for any source state; "Any" is refused as a target above.
        t.from = from == "Any" ? -1 : StateIndex(from, true);
        t.to = StateIndex(to, true);
        bool ok = true;
        while (ok && !rest.empty()) {
            const std::string_view key = Word(rest);
            if (key == "on") {
                t.trigger = std::string(Word(rest));
                ok = !t.trigger.empty();
            } else if (key == "if") {
                // Conditions up to the next keyword, joined by '&'.
                size_t end = rest.find(" when");
                const std::string_view conds = rest.substr(0, end);
                rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
                for (std::string_view c : Split(conds, '&')) {
                    Condition cond;
                    if (!c.empty() && c.front() == '!') {
                        cond.value = false;
                        c = Trim(c.substr(1));
                    }
                    cond.name = std::string(c);
                    if (cond.name.empty()) ok = false;
                    t.bools.push_back(cond);
                }
            } else if (key == "when") {
                ok = Word(rest) == "done";
                t.whenDone = true;
            } else {
                ok = false;
            }
        }
        // A transition with no trigger, condition or "when done" is refused, as nothing would hold
        // it back from firing at once.
        if (!ok || (t.trigger.empty() && t.bools.empty() && !t.whenDone)) {
            Error("cannot read transition", entry);
            continue;
        }
        m_transitions.push_back(std::move(t));
    }
}

// Only stores the list and raises the flag; the next Update parses again if the content differs.
// Setting an equal list therefore does not restart the animation, and several setters in a row
// cost one parse.
void StateAnimator::SetStates(const std::vector<std::string>& v) {
    states = v;
    m_listsSet = true;
}

void StateAnimator::SetMotions(const std::vector<std::string>& v) {
    motions = v;
    m_listsSet = true;
}

void StateAnimator::SetTransitions(const std::vector<std::string>& v) {
    transitions = v;
    m_listsSet = true;
}

// Parses and restarts at once, even when the lists are unchanged.
void StateAnimator::Reload() {
    Parse();
    Restart();
}

void StateAnimator::Rebind() {
    Animator::Rebind();
    // Read after the base call, so that Update does not take this rebind for a new one and restart
    // again.
    m_seenRebinds = RebindCount();
    Restart();
}

void StateAnimator::Awake() {
    if (!m_parsed) Parse();
    m_seenRebinds = RebindCount();
    Restart();
}

void StateAnimator::OnEnable() {
    // Like a controller that does not keep its state while switched off: back to the entry state.
    if (m_started) Restart();
}

// Forgets the history and goes to state 0. With no states nothing is entered, and Update returns
// early.
void StateAnimator::Restart() {
    m_history.clear();
    m_started = true;
    if (!m_states.empty()) Enter(0);
}

void StateAnimator::Enter(int state) {
    // Needed even when the state is entered from itself: the index is then unchanged, and only
    // this flag tells Update to scan again.
    m_settled.known = false;
    m_current = static_cast<size_t>(state);
    m_time = 0.f;
    m_history.push_back(m_states[m_current].name);
    // Shows the start of the motion at once instead of waiting for the next Update.
    ApplyPose();
}

// A looping motion never counts as done, so "when done" cannot leave it; one with duration 0 is
// done immediately.
bool StateAnimator::MotionDone() const {
    if (m_states.empty()) return true;
    const State& s = m_states[m_current];
    return !s.loop && m_time >= s.duration;
}

void StateAnimator::ApplyPose() {
    if (m_states.empty() || !GetNode()) return;
    const State& s = m_states[m_current];
    if (!s.position.used && !s.rotation.used && !s.scale.used) return;
    Node* n = GetNode();
    // At k = 1 (no duration, or a one-shot motion that ran out: its phase is >= 1)
    // the pose is the one worked out when parsing. A NaN time still goes the long way.
    if (!(s.duration > 0.f) || (!s.loop && m_time >= s.duration)) {
        if (s.position.used) n->SetLocalPosition(s.endPosition);
        if (s.rotation.used) n->SetLocalRotation(s.endRotation);
        if (s.scale.used) n->SetLocalScale(s.endScale);
        return;
    }
    float phase = m_time / s.duration;
    float k;
    // With duration 2 and time 2.5 the phase is 1.25: pingpong is on its way back at k = 0.75,
    // while a plain loop has started over at k = 0.25.
    if (s.pingpong) {
        phase = std::fmod(phase, 2.f);
        k = phase <= 1.f ? phase : 2.f - phase;
    } else if (s.loop) {
        k = phase - std::floor(phase);
    } else {
        k = std::min(phase, 1.f);
    }
    if (s.position.used) n->SetLocalPosition(s.position.from + (s.position.to - s.position.from) * k);
    if (s.rotation.used) n->SetLocalRotation(math::QuatSlerp(s.fromRotation, s.toRotation, k));
    if (s.scale.used) n->SetLocalScale(s.scale.from + (s.scale.to - s.scale.from) * k);
}

// Stores one answer per transition along with the trigger version it belongs to. The entry of a
// transition without a trigger is not read by TryTransition.
void StateAnimator::AskTriggers() {
    m_triggered.resize(m_transitions.size());
    for (size_t i = 0; i < m_transitions.size(); ++i) m_triggered[i] = IsTriggerSet(m_transitions[i].trigger);
    m_triggersSeen = TriggerVersion();
}

void StateAnimator::AskBools() {
    m_boolsHold.resize(m_transitions.size());
    for (size_t i = 0; i < m_transitions.size(); ++i) {
        // All conditions must match; an empty list holds.
        bool hold = true;
        for (const Condition& c : m_transitions[i].bools)
            if (GetBool(c.name) != c.value) {
                hold = false;
                break;
            }
        m_boolsHold[i] = hold;
    }
    m_boolsSeen = BoolVersion();
}

bool StateAnimator::TryTransition(size_t index) {
    const Transition& t = m_transitions[index];
    if (t.from >= 0 && static_cast<size_t>(t.from) != m_current) return false;
    const bool self = static_cast<size_t>(t.to) == m_current;
    // Without a trigger a transition into the state it leaves would fire every frame.
    if (self && t.trigger.empty()) return false;
    if (!t.trigger.empty() && !Triggered(index)) return false;
    if (!t.bools.empty() && !BoolsHold(index)) return false;
    // Checked last, so the waiting flag is raised only when time alone is missing. The trigger has
    // not been reset at this point, so a motion still running does not use it up.
    if (t.whenDone && !MotionDone()) {
        m_waitsForMotion = true;
        return false;
    }
    if (!t.trigger.empty()) ResetTrigger(t.trigger);
    Enter(t.to);
    return true;
}

void StateAnimator::Update() {
    // The flag spares comparing three string lists every frame; a list changed without its setter
    // needs Reload.
    if (!m_parsed || (m_listsSet && (m_parsedStates != states || m_parsedMotions != motions ||
                                     m_parsedTransitions != transitions))) {
        Parse();
        Restart();
    }
    m_listsSet = false;
    // Catches rebinds counted since the last look, so each leads to a return to the entry state.
    if (RebindCount() != m_seenRebinds) {
        m_seenRebinds = RebindCount();
        Restart();
    }
    if (m_states.empty()) return;
    const FrameTime& clock = GetNode()->GetScene()->Time();
    m_time += unscaledTime ? clock.unscaledDeltaTime : clock.deltaTime;
    ApplyPose();  // first, so a motion that ends now shows its last pose before moving on
    // The last scan found nothing to take, and the state, triggers and bools are as they were, so
    // another scan would end the same way.
    if (m_settled.known && m_settled.state == m_current && m_settled.triggers == TriggerVersion() &&
        m_settled.bools == BoolVersion())
        return;
    m_waitsForMotion = false;
    if (TakeTransition()) return;
    // Not marked as known while a transition waits for the motion to end, because passing time
    // changes no version number and the scan must be repeated each frame.
    m_settled = {!m_waitsForMotion, m_current, TriggerVersion(), BoolVersion()};
}

// Transitions from any state come before those of the current state, wherever they stand in the
// list. Within each pass list order decides, and the first that fires ends the scan.
bool StateAnimator::TakeTransition() {
    for (size_t i = 0; i < m_transitions.size(); ++i)
        if (m_transitions[i].from < 0 && TryTransition(i)) return true;
    for (size_t i = 0; i < m_transitions.size(); ++i)
        if (m_transitions[i].from >= 0 && TryTransition(i)) return true;
    return false;
}

}  // namespace platform
