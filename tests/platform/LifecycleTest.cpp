/*
 * Runs small scripts against a World and compares the callbacks its components receive, in order,
 * with a written list. Recorder components append entries such as "a.Awake" to one vector reached
 * through g_events, and the scripts push markers such as "--frame" into the same vector, so the
 * list also shows when a callback came. The pointer has to be set before the first Recorder is
 * added, since Awake can report from inside AddComponent. The tests after the table check weak
 * references, destruction during an update, reparenting arithmetic and searches by type.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/World.h"
#include "support/Harness.h"

using namespace eng;

namespace {

// Rec uses this pointer without a check, so a test points it at its own local vector before any
// Recorder can receive a callback.
std::vector<std::string>* g_events = nullptr;

// AddComponent<Recorder>() is called without arguments, so the label travels through this global
// and the member initializer picks it up. It keeps its last value until Add changes it.
std::string g_nextLabel = "r";

class Recorder : public Component {
public:
    std::string label = g_nextLabel;
    void Rec(const char* what) { g_events->push_back(label + "." + what); }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
};

// One row of the table. The expected list has to include the script's own markers, because they
// land in the same vector as the callbacks.
struct LifecycleCase {
    const char* name;
    std::function<void(World&)> script;
    std::vector<std::string> expected;
};

// The label is taken at construction, so Awake (which runs inside AddComponent) has it.
Recorder* Add(GameObject* go, const char* label) {
    g_nextLabel = label;
    return go->AddComponent<Recorder>();
}

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class LifecycleOrder : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleOrder, CallsFollowActivation) {
    // Declared outside the block so that it outlives the harness, whose destruction makes the
    // remaining Recorders append once more.
    std::vector<std::string> events;
    g_events = &events;
    {
        testing_support::Harness h;
        GetParam().script(h.world());
        g_events = &events;
    }
    // Cleared only after the harness is gone, because its teardown still reports through the
    // pointer.
    g_events = nullptr;
    // The world's teardown adds OnDisable/OnDestroy of what is left; compare only the script's part.
    std::vector<std::string> got(events.begin(), events.begin() + std::min(events.size(), GetParam().expected.size()));
    // A script that recorded too little leaves got shorter than the expected list, so the
    // comparison fails instead of reading past the end.
    EXPECT_EQ(got, GetParam().expected) << GetParam().name;
}

const LifecycleCase kCases[] = {
    {"added to an active object: Awake and OnEnable at once, Start before the first Update",
     [](World& w) {
         auto* go = w.CreateGameObject("a");
         Add(go, "a");
         g_events->push_back("--frame");
         // The first frame gives Start, Update and LateUpdate, the second only Update and
         // LateUpdate, which shows that Start is not repeated.
         w.Frame(0.1f);
         w.Frame(0.1f);
     },
     {"a.Awake", "a.OnEnable", "--frame", "a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}},
    {"added to an inactive object: nothing until activated, then Awake once",
     [](World& w) {
         auto* go = w.CreateGameObject("a");
         go->SetActive(false);
         Add(go, "a");
         g_events->push_back("--activate");
         go->SetActive(true);
         // Going off and on once more shows that a second activation brings OnEnable without
         // another Awake.
         go->SetActive(false);
         go->SetActive(true);
     },
     {"--activate", "a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}},
    {"deactivating a parent disables the child; activation runs parent first, deactivation child first",
     [](World& w) {
         auto* p = w.CreateGameObject("p");
         auto* c = w.CreateGameObject("c");
         c->transform()->SetParent(p->transform());
         // Creating and parenting record nothing, as no Recorder exists yet. Adding p's before c's
         // gives the order of the first four entries.
         Add(p, "p");
         Add(c, "c");
         g_events->push_back("--off");
         p->SetActive(false);
         g_events->push_back("--on");
         p->SetActive(true);
     },
     {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "--off", "c.OnDisable", "p.OnDisable", "--on", "p.OnEnable",
      "c.OnEnable"}},
    {"a child inactive by itself stays disabled when its parent comes back",
     [](World& w) {
         auto* p = w.CreateGameObject("p");
         auto* c = w.CreateGameObject("c");
         c->transform()->SetParent(p->transform());
         Add(c, "c");
         c->SetActive(false);
         // c is already disabled here, so neither switch of the parent adds an entry between
         // c.OnDisable and the marker.
         p->SetActive(false);
         p->SetActive(true);
         g_events->push_back("--child on");
         c->SetActive(true);
     },
     {"c.Awake", "c.OnEnable", "c.OnDisable", "--child on", "c.OnEnable"}},
    {"the enabled flag toggles OnEnable/OnDisable; Start runs once",
     [](World& w) {
         auto* go = w.CreateGameObject("a");
         auto* r = Add(go, "a");
         w.Frame(0.1f);
         r->SetEnabled(false);
         // This frame adds nothing while the component is disabled: the list goes from a.OnDisable
         // straight to a.OnEnable.
         w.Frame(0.1f);
         r->SetEnabled(true);
         w.Frame(0.1f);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnEnable", "a.Update",
      "a.LateUpdate"}},
    {"a component disabled before its object is active gets Awake only, and Start after it is enabled",
     [](World& w) {
         auto* go = w.CreateGameObject("a");
         go->SetActive(false);
         auto* r = Add(go, "a");
         // The flag is cleared before Awake has run. Activation still calls Awake, but OnEnable
         // and Start wait for the flag, so the first frame records nothing.
         r->SetEnabled(false);
         go->SetActive(true);
         w.Frame(0.1f);
         g_events->push_back("--enable");
         r->SetEnabled(true);
         w.Frame(0.1f);
     },
     {"a.Awake", "--enable", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},
    {"Destroy waits for the end of the frame; DestroyImmediate does not",
     [](World& w) {
         auto* a = w.CreateGameObject("a");
         Add(a, "a");
         auto* b = w.CreateGameObject("b");
         Add(b, "b");
         w.Frame(0.1f);
         // Drops the entries of the setup and the first frame, so the expected list begins with
         // the marker.
         g_events->clear();
         w.Destroy(a);
         g_events->push_back("--queued");
         w.DestroyImmediate(b);
         g_events->push_back("--frame");
         // The queued object still gets this frame's Update and LateUpdate before its OnDisable
         // and OnDestroy, while b is gone before the frame begins.
         w.Frame(0.1f);
     },
     {"--queued", "b.OnDisable", "b.OnDestroy", "--frame", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}},
    {"an object destroyed before it was ever active gets no callbacks",
     [](World& w) {
         auto* a = w.CreateGameObject("a");
         a->SetActive(false);
         Add(a, "a");
         // Awake never ran for this component, so OnDisable and OnDestroy are withheld too and the
         // marker stands alone.
         w.DestroyImmediate(a);
         g_events->push_back("--done");
     },
     {"--done"}},
};

INSTANTIATE_TEST_SUITE_P(Table, LifecycleOrder, ::testing::ValuesIn(kCases));

TEST(Lifecycle, WeakReferencesReadAsNoneAfterDestruction) {
    testing_support::Harness h;
    auto* go = h.world().CreateGameObject("a");
    Ref<GameObject> obj = go;
    // The transform is watched separately because it goes away together with its object, and a
    // reference to it has to notice that as well.
    Ref<Transform> tr = go->transform();
    EXPECT_TRUE(obj);
    h.world().Destroy(go);
    EXPECT_TRUE(obj) << "Destroy waits for the end of the frame";
    h.Step();
    EXPECT_FALSE(obj);
    EXPECT_FALSE(tr);
    EXPECT_EQ(obj.get(), nullptr);
}

TEST(Lifecycle, DestroyingInsideUpdateIsSafe) {
    std::vector<std::string> events;
    g_events = &events;
    // Removes the victim in the middle of the world's update pass, while the victim has a
    // component with an Update of its own. Testing the Ref first makes later updates do nothing.
    struct Killer : Component {
        Ref<GameObject> victim;
        void Update() override {
            if (victim) DestroyImmediate(victim.get());
        }
    };
    testing_support::Harness h;
    auto* k = h.world().CreateGameObject("k")->AddComponent<Killer>();
    auto* v = h.world().CreateGameObject("v");
    Add(v, "v");
    k->victim = v;
    // The first frame destroys v. In the second the Ref reads as none, and a repeated destruction
    // would push the count above 1.
    h.Step(2);
    EXPECT_FALSE(k->victim);
    EXPECT_EQ(std::count(events.begin(), events.end(), "v.OnDestroy"), 1);
    g_events = nullptr;
}

TEST(Lifecycle, SetParentKeepsWorldPlacementOrLocalValues) {
    testing_support::Harness h;
    auto* p = h.world().CreateGameObject("p");
    p->transform()->SetPosition({10, 5, 0});
    p->transform()->SetLocalScale({2, 2, 1});
    p->transform()->SetLocalRotation(90);
    auto* c = h.world().CreateGameObject("c");
    c->transform()->SetPosition({12, 5, 0});
    // True keeps the world placement. The offset from p is (2, 0), turned back by 90 degrees it is
    // (0, -2), and divided by the scale of 2 it becomes local (0, -1).
    c->transform()->SetParent(p->transform(), true);
    Vec3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 12, 1e-4);
    EXPECT_NEAR(w.y, 5, 1e-4);
    EXPECT_NEAR(c->transform()->lossyScale().x, 1, 1e-5);
    auto* d = h.world().CreateGameObject("d");
    d->transform()->SetLocalPosition({1, 0, 0});
    // False keeps the local numbers, so the object moves in the world: (1, 0) is scaled to (2, 0),
    // turned to (0, 2) and added to (10, 5).
    d->transform()->SetParent(p->transform(), false);
    // Local (1,0) under a parent turned 90 degrees and scaled 2 lands at (10, 7).
    EXPECT_NEAR(d->transform()->position().x, 10, 1e-4);
    EXPECT_NEAR(d->transform()->position().y, 7, 1e-4);
    EXPECT_EQ(p->transform()->childCount(), 2);
    // Children keep the order in which they were attached, so d, attached second, has index 1.
    EXPECT_EQ(p->transform()->GetChild(1), d->transform());
}

TEST(Lifecycle, FindObjectsOfTypeSeesActiveObjectsOnly) {
    std::vector<std::string> events;
    g_events = &events;
    testing_support::Harness h;
    auto* a = h.world().CreateGameObject("a");
    Add(a, "a");
    auto* b = h.world().CreateGameObject("b");
    Add(b, "b");
    b->SetActive(false);
    // b is inactive, so the plain search counts only a. Passing true includes inactive objects.
    EXPECT_EQ(h.world().FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(h.world().FindObjectsOfType<Recorder>(true).size(), 2u);
}

}  // namespace
