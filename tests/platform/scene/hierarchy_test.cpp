/*
 * Runs a scene through hand-stepped frames and checks the order of lifecycle calls, how active and
 * enabled flags combine, sibling order, path lookup and when destruction takes effect. The test
 * components append short "name:hook" strings to a journal owned by the fixture. A test changes
 * nodes or components, steps a frame where timing matters, then takes the journal and compares it
 * with an exact list. Because taking it also empties it, each comparison covers only the calls
 * since the previous one. Changes made in the middle of a frame are driven through callbacks that
 * a test hangs on a component's update.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/scene.h"

namespace platform {
namespace {

// Records every lifecycle call as "name:Hook" into a shared journal.
class Probe : public Component {
public:
    // The journal is borrowed, not owned. It has to outlive the component, because OnDisable and
    // OnDestroy still write to it during teardown.
    Probe(std::vector<std::string>* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Updates are counted instead of noted, so the expected journals hold just the one-off hooks
    // however many frames a test runs.
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    int updates = 0;
    std::function<void()> onUpdate;

private:
    void Note(const char* hook) { m_journal->push_back(m_name + ":" + hook); }
    std::vector<std::string>* m_journal;
    std::string m_name;
};

class HierarchyTest : public ::testing::Test {
protected:
    // Time moves on before the step, so the components of this frame already see the new time.
    void Frame() {
        time.Advance(1.f / 60.f);
        scene.Step();
    }
    Probe* AddProbe(Node* n, const std::string& name) { return n->AddComponent<Probe>(&journal, name); }
    // Hands out the entries so far and leaves an empty journal behind. Calling it without using
    // the result discards setup noise such as the first Awake and OnEnable.
    std::vector<std::string> TakeJournal() { return std::exchange(journal, {}); }

    std::vector<std::string> journal;  // outlives the scene, whose teardown still reports
    // Declared before the scene, which is given its address. Members are destroyed in reverse
    // order, so the clock is still there while the scene tears down.
    FrameTime time;
    Scene scene{&time};
};

using Journal = std::vector<std::string>;

TEST_F(HierarchyTest, SetActivePropagatesEnableAndDisableThroughTheSubtree) {
    Node* root = scene.CreateNode("root");
    Node* mid = scene.CreateNode("mid", root);
    Node* leaf = scene.CreateNode("leaf", mid);
    Node* hidden = scene.CreateNode("hidden", mid);
    // Switched off before its probe is added, so that probe must stay silent until the node first
    // becomes active.
    hidden->SetActive(false);
    AddProbe(root, "root");
    AddProbe(leaf, "leaf");
    AddProbe(hidden, "hidden");
    EXPECT_EQ(TakeJournal(), (Journal{"root:Awake", "root:OnEnable", "leaf:Awake", "leaf:OnEnable"}));

    root->SetActive(false);
    EXPECT_EQ(TakeJournal(), (Journal{"root:OnDisable", "leaf:OnDisable"}));
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    // The node's own flag is untouched by an inactive ancestor. This is what lets the subtree come
    // back in its earlier state.
    EXPECT_TRUE(leaf->ActiveSelf());

    root->SetActive(false);  // no change, no calls
    mid->SetActive(false);   // under an inactive parent: nothing to disable
    EXPECT_TRUE(TakeJournal().empty());

    // mid was switched off on its own in the meantime, so activation stops there and leaf stays
    // disabled.
    root->SetActive(true);
    EXPECT_EQ(TakeJournal(), (Journal{"root:OnEnable"}));
    mid->SetActive(true);
    EXPECT_EQ(TakeJournal(), (Journal{"leaf:OnEnable"})) << "the hidden node keeps its component asleep";
    hidden->SetActive(true);
    // This is the first activation, so Awake comes before OnEnable. leaf, which had woken earlier,
    // got OnEnable alone when it returned.
    EXPECT_EQ(TakeJournal(), (Journal{"hidden:Awake", "hidden:OnEnable"}));
}

TEST_F(HierarchyTest, ReparentUnderInactiveNodeDisables) {
    Node* off = scene.CreateNode("off");
    off->SetActive(false);
    Node* n = scene.CreateNode("n");
    AddProbe(n, "n");
    TakeJournal();
    // n's own flag never changes in this test. The new parent's state alone disables it, and
    // moving it to the root enables it again.
    n->SetParent(off);
    EXPECT_EQ(TakeJournal(), (Journal{"n:OnDisable"}));
    n->SetParent(nullptr, false);
    EXPECT_EQ(TakeJournal(), (Journal{"n:OnEnable"}));
}

TEST_F(HierarchyTest, ActiveAndEnabledFollowsEveryFlagThatFeedsIt) {
    Node* off = scene.CreateNode("off");
    off->SetActive(false);
    Node* parent = scene.CreateNode("parent");
    Node* n = scene.CreateNode("n", parent);
    Probe* p = AddProbe(n, "n");
    Probe* loose = nullptr;
    struct Step {
        const char* what;
        std::function<void()> apply;
        bool expected;
    };
    // The steps build on each other: each starts from the state the previous one left. For
    // example, enabling p in the fourth step still reads false because the third hid the parent,
    // and showing the parent then gives true.
    const Step steps[] = {
        {"fresh", [] {}, true},
        {"disabled", [&] { p->SetEnabled(false); }, false},
        {"parent hidden while disabled", [&] { parent->SetActive(false); }, false},
        {"enabled under a hidden parent", [&] { p->SetEnabled(true); }, false},
        {"parent shown", [&] { parent->SetActive(true); }, true},
        {"own node hidden", [&] { n->SetActive(false); }, false},
        {"own node shown", [&] { n->SetActive(true); }, true},
        {"moved under a hidden node", [&] { n->SetParent(off); }, false},
        {"moved to the root", [&] { n->SetParent(nullptr); }, true},
        {"component destroyed", [&] { n->DestroyComponent(p); }, false},
    };
    for (const Step& s : steps) {
        s.apply();
        EXPECT_EQ(p->IsActiveAndEnabled(), s.expected) << s.what;
    }
    // A component added to a hidden node starts out inactive and turns active with it.
    loose = AddProbe(off, "loose");
    EXPECT_FALSE(loose->IsActiveAndEnabled());
    off->SetActive(true);
    EXPECT_TRUE(loose->IsActiveAndEnabled());
    // A node destroyed during a frame stays until its end; its components read inactive at once.
    Probe* watcher = AddProbe(parent, "watcher");
    // Starts as true, so a false afterwards proves that the callback really ran.
    bool looseLive = true;
    watcher->onUpdate = [&] {
        scene.Destroy(off);
        // Read inside the callback and kept as a bool, because loose must not be touched once the
        // frame has ended and its node is gone.
        looseLive = loose->IsActiveAndEnabled();
        watcher->onUpdate = nullptr;
    };
    Frame();
    EXPECT_FALSE(looseLive);
}

TEST_F(HierarchyTest, InactiveOrDisabledComponentsGetNoUpdate) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    Probe* pa = AddProbe(a, "a");
    Probe* pb = AddProbe(b, "b");
    Frame();
    EXPECT_EQ(pa->updates, 1);
    EXPECT_EQ(pb->updates, 1);
    a->SetActive(false);
    Frame();
    EXPECT_EQ(pa->updates, 1);
    EXPECT_EQ(pb->updates, 1);
    a->SetActive(true);
    // Disables just the component while its node is active, so a's count rises to 2 and b's stays
    // at 1.
    pb->SetEnabled(false);
    Frame();
    EXPECT_EQ(pa->updates, 2);
    EXPECT_EQ(pb->updates, 1);
}

// Writes "name:U" / "name:L" into a journal; Update and LateUpdate optional.
class Ticker : public Component {
public:
    Ticker(std::vector<std::string>* journal, std::string name) : journal(journal), name(std::move(name)) {}
    std::vector<std::string>* journal;
    std::string name;
    // Only UpdateOnly calls this; setting it on the other kinds has no effect.
    std::function<void()> onUpdate;
};
class UpdateOnly : public Ticker {
public:
    using Ticker::Ticker;
    void Update() override {
        journal->push_back(name + ":U");
        if (onUpdate) onUpdate();
    }
};
class LateOnly : public Ticker {
public:
    using Ticker::Ticker;
    void LateUpdate() override { journal->push_back(name + ":L"); }
};
// Overrides no update hook, so its name must never turn up in the journal.
class Neither : public Ticker {
public:
    using Ticker::Ticker;
};

TEST_F(HierarchyTest, UpdatesRunInCreationOrderAndFollowChangesMadeDuringTheFrame) {
    Node* n = scene.CreateNode("n");
    auto* a = n->AddComponent<UpdateOnly>(&journal, "a");
    auto* quiet = n->AddComponent<Neither>(&journal, "q");
    auto* b = n->AddComponent<LateOnly>(&journal, "b");
    auto* c = n->AddComponent<UpdateOnly>(&journal, "c");
    auto* d = n->AddComponent<UpdateOnly>(&journal, "d");
    Frame();
    // b was added before c and d but comes last, since late updates run after the ordinary updates
    // of the frame.
    EXPECT_EQ(TakeJournal(), (Journal{"a:U", "c:U", "d:U", "b:L"}));
    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"a:U", "c:U", "d:U", "b:L"}));

    // c switches a (already run) off and d (still to come) off: d is skipped this frame.
    c->onUpdate = [&] {
        a->SetEnabled(false);
        d->SetEnabled(false);
    };
    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"a:U", "c:U", "b:L"}));
    // c switches them back on: a waits for the next frame, d runs at once.
    c->onUpdate = [&] {
        a->SetEnabled(true);
        d->SetEnabled(true);
    };
    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"c:U", "d:U", "b:L"}));
    c->onUpdate = nullptr;

    // A component made during an update starts on the next frame; one without hooks never shows.
    a->onUpdate = [&] {
        n->AddComponent<UpdateOnly>(&journal, "e");
        // Clears itself so that a single "e" is added; otherwise each later frame would add
        // another.
        a->onUpdate = nullptr;
    };
    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"a:U", "c:U", "d:U", "b:L"}));
    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"a:U", "c:U", "d:U", "e:U", "b:L"}));
    // Toggling the component and then the whole node must neither change the creation order nor
    // bring "q" into the journal.
    quiet->SetEnabled(false);
    quiet->SetEnabled(true);
    n->SetActive(false);
    n->SetActive(true);
    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"a:U", "c:U", "d:U", "e:U", "b:L"}));
    (void)b;
}

TEST_F(HierarchyTest, StartRunsOnceBeforeTheFirstUpdateOfAnActiveComponent) {
    Node* n = scene.CreateNode("n");
    n->SetActive(false);
    Probe* p = AddProbe(n, "n");
    Frame();
    EXPECT_TRUE(TakeJournal().empty());
    n->SetActive(true);
    Frame();
    Frame();
    // Two frames give one Start but two updates, so the first Update follows Start within the same
    // frame.
    EXPECT_EQ(TakeJournal(), (Journal{"n:Awake", "n:OnEnable", "n:Start"}));
    EXPECT_EQ(p->updates, 2);
}

TEST_F(HierarchyTest, SiblingIndexOperations) {
    Node* parent = scene.CreateNode("p");
    for (const char* name : {"a", "b", "c", "d"}) scene.CreateNode(name, parent);
    // Joins the child names in index order, so a whole arrangement can be compared as one string.
    auto order = [&] {
        std::string s;
        for (size_t i = 0; i < parent->ChildCount(); ++i) s += parent->Child(i)->Name();
        return s;
    };
    Node* b = parent->FindChild("b");
    EXPECT_EQ(b->SiblingIndex(), 1);
    b->SetAsLastSibling();
    EXPECT_EQ(order(), "acdb");
    b->SetAsFirstSibling();
    EXPECT_EQ(order(), "bacd");
    // The index is the final position: taking b out of "bacd" leaves "acd", and inserting it at 2
    // gives "acbd".
    b->SetSiblingIndex(2);
    EXPECT_EQ(order(), "acbd");
    b->SetSiblingIndex(99);  // clamped
    EXPECT_EQ(order(), "acdb");
    b->SetSiblingIndex(-5);
    EXPECT_EQ(order(), "bacd");
    // Window mask pattern: the mask takes the window's index, the window moves one up.
    Node* window = parent->FindChild("c");
    Node* mask = scene.CreateNode("Mask");
    mask->SetParent(parent, false);
    // Read before the mask moves, because the insertion shifts the window. Here c goes from 2 to
    // 3.
    const int index = window->SiblingIndex();
    mask->SetSiblingIndex(index);
    EXPECT_EQ(order(), "baMaskcd");
    EXPECT_EQ(window->SiblingIndex(), index + 1);
    // Roots are siblings too.
    Node* r2 = scene.CreateNode("r2");
    r2->SetAsFirstSibling();
    EXPECT_EQ(scene.Root(0), r2);
    EXPECT_EQ(r2->SiblingIndex(), 0);
}

TEST_F(HierarchyTest, FindBySlashPath) {
    Node* win = scene.CreateNode("Win_Main");
    Node* root = scene.CreateNode("Root", win);
    Node* btn = scene.CreateNode("Btn_Closed", scene.CreateNode("win", root));
    Node* spaced = scene.CreateNode("SmokeDarkSoft (1)", root);
    // Paths start below the node they are asked on, and an empty path gives that node itself.
    // Matching is case-sensitive and cannot skip a level, so "root" and "Root/Btn_Closed" find
    // nothing.
    struct Case {
        const char* path;
        Node* expected;
    } cases[] = {
        {"Root/win/Btn_Closed", btn}, {"Root", root},   {"", win},          {"Root/SmokeDarkSoft (1)", spaced},
        {"Root/win/Missing", nullptr}, {"root", nullptr}, {"Root/Btn_Closed", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(win->Find(c.path), c.expected) << c.path;
    EXPECT_EQ(scene.Find("Win_Main/Root/win/Btn_Closed"), btn);
    EXPECT_EQ(btn->Path(), "Win_Main/Root/win/Btn_Closed");
    // First match in child order wins for duplicate names.
    Node* second = scene.CreateNode("Root", win);
    EXPECT_EQ(win->Find("Root"), root);
    // No frame is stepped before the next lookup, which must already pass over the destroyed node
    // and reach its namesake.
    scene.Destroy(root);
    EXPECT_EQ(win->Find("Root"), second);
}

TEST_F(HierarchyTest, DestroyDuringAFrameTakesEffectAtTheEndOfIt) {
    Node* victim = scene.CreateNode("victim");
    Node* child = scene.CreateNode("child", victim);
    Probe* pv = AddProbe(victim, "victim");
    AddProbe(child, "child");
    Node* killer = scene.CreateNode("killer");
    Probe* pk = AddProbe(killer, "killer");
    int victimUpdates = 0;
    pv->onUpdate = [&] { ++victimUpdates; };
    bool seenDuringFrame = false;
    pk->onUpdate = [&] {
        scene.Destroy(victim);
        // Two roots still count here, victim and killer, although the name lookup already misses
        // the victim.
        seenDuringFrame = scene.FindRoot("victim") == nullptr && scene.RootCount() == 2;
        pk->onUpdate = nullptr;
    };
    Frame();  // victim updates first (creation order), then killer destroys it
    EXPECT_EQ(victimUpdates, 1);
    EXPECT_TRUE(seenDuringFrame) << "still in the tree, but no longer found by name";
    EXPECT_EQ(scene.RootCount(), 1u);
    const Journal j = TakeJournal();
    // Only the teardown entries matter here, so the earlier wake-up and start calls are cut off.
    // Both nodes are disabled, parent first, before either gets OnDestroy.
    const Journal tail(j.end() - 4, j.end());
    EXPECT_EQ(tail, (Journal{"victim:OnDisable", "child:OnDisable", "victim:OnDestroy", "child:OnDestroy"}));
}

TEST_F(HierarchyTest, DestroyFromAWakingCallbackWaitsUntilTheCallbacksReturn) {
    Node* root = scene.CreateNode("root");
    // Hidden before any component is added, so that nothing wakes until the whole subtree is
    // switched on at once.
    root->SetActive(false);
    Node* first = scene.CreateNode("first", root);
    Node* second = scene.CreateNode("second", root);
    Probe* killer = AddProbe(first, "first");
    AddProbe(second, "second");
    AddProbe(root, "root");
    // Outside the frame loop, while the subtree wakes, one component removes a sibling subtree and itself.
    struct Killer : Component {
        Scene* scene;
        Node* victim;
        Killer(Scene* s, Node* v) : scene(s), victim(v) {}
        void OnEnable() override {
            // The victim comes later in the waking order and has not woken yet, so it gets no
            // OnDisable or OnDestroy either.
            scene->Destroy(victim);
            scene->Destroy(GetNode());
        }
    };
    // Added after the probe on the same node, so "first:OnEnable" is already noted when this one
    // starts destroying. It writes nothing to the journal itself.
    first->AddComponent<Killer>(&scene, second);
    (void)killer;
    root->SetActive(true);
    EXPECT_EQ(TakeJournal(), (Journal{"root:Awake", "root:OnEnable", "first:Awake", "first:OnEnable", "first:OnDisable",
                                      "first:OnDestroy"}))
        << "the second node never wakes and nothing touches freed memory";
    EXPECT_EQ(root->ChildCount(), 0u) << "both removed once the callbacks returned";
}

TEST_F(HierarchyTest, DestroyedComponentIsRemovedAtFrameEnd) {
    Node* n = scene.CreateNode("n");
    Probe* p = AddProbe(n, "p");
    Frame();
    TakeJournal();
    n->DestroyComponent(p);
    // Lookup by type misses the component at once, before the frame that clears it from the node's
    // list.
    EXPECT_EQ(n->GetComponent<Probe>(), nullptr);
    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"p:OnDisable", "p:OnDestroy"}));
    EXPECT_TRUE(n->Components().empty());
}

}  // namespace
}  // namespace platform
