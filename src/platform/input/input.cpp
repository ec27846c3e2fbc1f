/*
 * Turns a queue of raw events into one frame's input state. The Push methods only append;
 * BeginFrame clears the old edges, remembers the pointer position and has ApplyQueue replay the
 * events in order, then work out each touch's phase. Held state lasts across frames, while down
 * and up edges are set only on a real change and last until EndFrame. Touches live in m_records,
 * from which the public list m_touches is rebuilt.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// Lower-cases a key name, so pushes and queries meet on one spelling. The cast to unsigned char
// matters because std::tolower is undefined for negative values other than EOF.
std::string KeyName(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

void Input::PushPointerMove(const glm::vec2& position) { m_queue.push_back({EventKind::PointerMove, 0, position, {}}); }
void Input::PushPointerPress(const glm::vec2& position) { m_queue.push_back({EventKind::PointerPress, 0, position, {}}); }
void Input::PushPointerRelease(const glm::vec2& position) {
    m_queue.push_back({EventKind::PointerRelease, 0, position, {}});
}
void Input::PushKey(std::string_view name, bool down) {
    m_queue.push_back({down ? EventKind::KeyDown : EventKind::KeyUp, 0, {}, KeyName(name)});
}
void Input::PushTouchDown(int fingerId, const glm::vec2& position) {
    m_queue.push_back({EventKind::TouchDown, fingerId, position, {}});
}
void Input::PushTouchMove(int fingerId, const glm::vec2& position) {
    m_queue.push_back({EventKind::TouchMove, fingerId, position, {}});
}
void Input::PushTouchUp(int fingerId, const glm::vec2& position) {
    m_queue.push_back({EventKind::TouchUp, fingerId, position, {}});
}
void Input::PushTouchCancel(int fingerId) { m_queue.push_back({EventKind::TouchCancel, fingerId, {}, {}}); }
void Input::PushReleaseAll() { m_queue.push_back({EventKind::ReleaseAll, 0, {}, {}}); }

// Skips a touch that is already ending, so the same finger id can go down again as a new record
// while the old one still has its end to show.
Input::TouchRecord* Input::FindTouch(int fingerId) {
    for (auto& r : m_records)
        if (r.touch.fingerId == fingerId && !r.ending) return &r;
    return nullptr;
}

void Input::Apply(const Event& e) {
    switch (e.kind) {
        case EventKind::PointerMove:
            m_pointerPosition = e.position;
            m_hasPointer = true;
            break;
        case EventKind::PointerPress:
            m_pointerPosition = e.position;
            m_hasPointer = true;
            // A press while already held moves the pointer but gives no second down edge.
            if (!m_pointerHeld) {
                m_pointerHeld = true;
                m_pointerDown = true;
            }
            break;
        case EventKind::PointerRelease:
            m_pointerPosition = e.position;
            if (m_pointerHeld) {
                m_pointerHeld = false;
                m_pointerUp = true;
            }
            break;
        case EventKind::KeyDown:
            // insert reports true only for a key not yet held, so a repeated KeyDown event sets no
            // new edge.
            if (m_keysHeld.insert(e.key).second) m_keysDown.insert(e.key);
            break;
        case EventKind::KeyUp:
            if (m_keysHeld.erase(e.key) > 0) m_keysUp.insert(e.key);
            break;
        case EventKind::TouchDown:
            if (TouchRecord* r = FindTouch(e.id)) {
                r->touch.position = e.position;  // a repeated down is a move
            } else {
                TouchRecord rec;
                rec.touch.fingerId = e.id;
                rec.touch.position = e.position;
                rec.framePosition = e.position;
                rec.beganThisFrame = true;
                m_records.push_back(rec);
            }
            break;
        case EventKind::TouchMove:
            if (TouchRecord* r = FindTouch(e.id)) r->touch.position = e.position;
            break;
        case EventKind::TouchUp:
            if (TouchRecord* r = FindTouch(e.id)) {
                r->touch.position = e.position;
                r->ending = true;
                r->endPhase = TouchPhase::Ended;
            }
            break;
        case EventKind::TouchCancel:
            if (TouchRecord* r = FindTouch(e.id)) {
                r->ending = true;
                r->endPhase = TouchPhase::Canceled;
            }
            break;
        case EventKind::ReleaseAll:
            if (m_pointerHeld) {
                m_pointerHeld = false;
                m_pointerUp = true;
            }
            for (const auto& k : m_keysHeld) m_keysUp.insert(k);
            m_keysHeld.clear();
            for (auto& r : m_records) {
                // A touch whose end is already pending keeps the phase it got then.
                if (r.ending) continue;
                r.ending = true;
                r.endPhase = TouchPhase::Canceled;
            }
            break;
    }
}

void Input::ClearEdges() {
    m_pointerDown = m_pointerUp = false;
    // Emptying an empty hash set still clears its buckets; most frames have no key edges.
    if (!m_keysDown.empty()) m_keysDown.clear();
    if (!m_keysUp.empty()) m_keysUp.clear();
}

void Input::BeginFrame() {
    ++m_frame;
    ClearEdges();
    // Taken before the queue is applied, so PointerDelta spans the whole frame's movement and is
    // zero when no pointer event comes.
    m_pointerPrevious = m_pointerPosition;
    // Remaining records need the full pass even without events: a Moved touch must turn Stationary
    // and an ended one must go.
    if (m_queue.empty() && m_records.empty()) {
        m_touches.clear();
        return;  // no events and no touches: the state stands as it is
    }
    ApplyQueue();
}

void Input::ApplyQueue() {
    // Touches shown as ended last frame are gone; the others start the frame unchanged.
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [](const TouchRecord& r) {
                                       // Tests the phase already shown, not the ending flag: a
                                       // touch that began and ended in one frame has only shown
                                       // Began and must stay one more frame.
                                       return r.touch.phase == TouchPhase::Ended ||
                                              r.touch.phase == TouchPhase::Canceled;
                                   }),
                    m_records.end());
    for (auto& r : m_records) {
        r.framePosition = r.touch.position;
        r.beganThisFrame = false;
    }

    std::vector<Event> events;
    events.swap(m_queue);
    for (const Event& e : events) Apply(e);

    m_touches.clear();
    for (auto& r : m_records) {
        Touch& t = r.touch;
        // Began wins over an end. With down and up in one frame, the touch shows Began now; next
        // frame beganThisFrame is false and ending still true, so it shows Ended with delta 0, and
        // the frame after removes it.
        if (r.beganThisFrame) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = glm::vec2(0.f);
        } else if (r.ending) {
            t.phase = r.endPhase;
            t.deltaPosition = t.position - r.framePosition;
        } else {
            t.deltaPosition = t.position - r.framePosition;
            // From (100, 200) to (100, 230) gives delta (0, 30) and Moved; moves that lead back to
            // the starting point give Stationary.
            t.phase = t.deltaPosition == glm::vec2(0.f) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        m_touches.push_back(t);
    }
}

void Input::EndFrame() { ClearEdges(); }

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) return {};
    return m_touches[static_cast<size_t>(index)];
}

// An empty set answers at once, without building the lower-cased copy of the name.
bool Input::KeyDown(std::string_view name) const { return !m_keysDown.empty() && m_keysDown.count(KeyName(name)) > 0; }
bool Input::KeyHeld(std::string_view name) const { return !m_keysHeld.empty() && m_keysHeld.count(KeyName(name)) > 0; }
bool Input::KeyUp(std::string_view name) const { return !m_keysUp.empty() && m_keysUp.count(KeyName(name)) > 0; }

}  // namespace platform
