// Game code may change anything from inside a contact message: destroy, deactivate,
// re-parent, disable, retype. Nothing the step holds is freed under it, the remaining
// messages of the same step skip what is gone, and every side still sees enter before exit.
#include <map>

#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

namespace {

// The balls and the zone sit on separate layers so that one reaction can switch off contacts
// between just these two.
constexpr int kBallLayer = 8, kZoneLayer = 11;

// One row of the table: who reacts, how, and the message counts expected for three balls. A
// negative `zoneEnters` skips the per-ball check, for rows where the balls differ or where one
// ball enters in two ways. When each ball turns into a trigger on landing, it gets a collision
// enter and then a trigger enter, so `ballEnters` is 3 * 2 = 6, and the zone likewise sees 6
// exits.
struct Reaction {
    const char* name;
    bool trigger;      // the zone is a trigger, else a solid floor
    bool zoneReacts;   // else each ball reacts to its own enter
    std::function<void(ContactLog& self, Collider2D* other)> act;
    int zoneEnters;    // per ball
    int zoneExits;     // in total, "null" ones included
    int ballEnters;    // in total
    int ballsLeft;
};

// GoogleTest finds this by argument lookup and shows the name for a failing case instead of raw
// bytes.
void PrintTo(const Reaction& r, std::ostream* os) { *os << r.name; }

// Enter before stay and exit, never two enters without an exit, per receiver and kind.
void ExpectWellPaired(const std::vector<std::string>& journal) {
    // Holds two counts per message. "Zone:TriggerEnter:B0" raises "ZoneTrigger", the contacts open
    // for that receiver and kind, and "ZoneTriggerB0", those with that one partner. Contacts still
    // open when the journal ends are accepted.
    std::map<std::string, int> open;
    for (const std::string& line : journal) {
        size_t a = line.find(':'), b = line.find(':', a + 1);
        std::string owner = line.substr(0, a), message = line.substr(a + 1, b - a - 1);
        std::string kind = message.rfind("Trigger", 0) == 0 ? "Trigger" : "Collision";
        std::string other = line.substr(b + 1);
        // The reference stays valid while further keys are inserted below, because a std::map
        // never moves its elements.
        int& count = open[owner + kind];
        if (message.find("Enter") != std::string::npos) {
            ++count;
            EXPECT_EQ(open[owner + kind + other]++, 0) << "second enter without exit: " << line;
        } else if (message.find("Stay") != std::string::npos) {
            EXPECT_GT(count, 0) << "stay outside enter and exit: " << line;
        } else {
            EXPECT_GT(count--, 0) << "exit without enter: " << line;
            // A partner that is gone reads "null" and cannot be matched to a name, so such an exit
            // lowers just the count per kind.
            if (other != "null") --open[owner + kind + other];
        }
    }
}

class CallbackSafety : public PhysicsTest, public ::testing::WithParamInterface<Reaction> {
public:
    std::vector<GameObject*> balls;

    void Build() {
        const Reaction& r = GetParam();
        GameObject* zone = Object("Zone", {0, 0});
        zone->SetLayer(kZoneLayer);
        Box(zone, {12, 1})->SetIsTrigger(r.trigger);
        ContactLog* zoneLog = Log(zone);
        for (int i = 0; i < 3; ++i) {
            // The balls start at x = -3, 0 and 3 at the same height, so they reach the zone
            // together and a reaction to one can come while messages for the others are still due.
            GameObject* ball = Body("B" + std::to_string(i), {-3.f + 3 * i, 2});
            ball->SetLayer(kBallLayer);
            Circle(ball, 0.25f);
            ContactLog* log = Log(ball);
            // A ball reacts once, since its own reaction may bring a second enter; the zone reacts
            // to each ball and so uses Every.
            if (!r.zoneReacts) log->react = Once(r.act);
            balls.push_back(ball);
        }
        if (r.zoneReacts) zoneLog->react = Every(r.act);
    }
    static std::function<void(ContactLog&, const char*, Collider2D*)> Every(
        std::function<void(ContactLog&, Collider2D*)> act) {
        return [act](ContactLog& self, const char* message, Collider2D* other) {
            // Enters without a partner are passed over, because the reactions dereference `other`.
            if (std::string_view(message).find("Enter") != std::string_view::npos && other) act(self, other);
        };
    }
    static std::function<void(ContactLog&, const char*, Collider2D*)> Once(
        std::function<void(ContactLog&, Collider2D*)> act) {
        // Copies of a std::function copy what it captured, so the flag is shared through a
        // pointer; a plain bool would let each copy react once.
        auto done = std::make_shared<bool>(false);
        return [act, done](ContactLog& self, const char* message, Collider2D* other) {
            if (*done || std::string_view(message).find("Enter") == std::string_view::npos || !other) return;
            *done = true;
            act(self, other);
        };
    }
    int ZoneEntersOf(const std::string& ball) const {
        return Count("Zone:TriggerEnter:" + ball) + Count("Zone:CollisionEnter:" + ball);
    }
    int Matching(const std::string& prefix, const std::string& contains) const {
        int n = 0;
        // The comparison counts as 0 or 1. The prefix "B" takes in all three balls and leaves out
        // the zone's lines.
        for (auto& line : journal) n += line.rfind(prefix, 0) == 0 && line.find(contains) != std::string::npos;
        return n;
    }
};

TEST_P(CallbackSafety, LaterMessagesSkipWhatIsGoneAndPairingHolds) {
    const Reaction& r = GetParam();
    Build();
    Steps(120);
    ExpectWellPaired(journal);
    if (r.zoneEnters >= 0) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ZoneEntersOf("B" + std::to_string(i)), r.zoneEnters) << "B" << i;
    }
    EXPECT_EQ(Matching("Zone:", "Exit"), r.zoneExits);
    EXPECT_EQ(Matching("B", "Enter"), r.ballEnters);
    int left = 0;
    // The row that deactivates the balls expects 0 left, so this counts balls that Find returns,
    // not balls that still exist.
    for (int i = 0; i < 3; ++i) left += world.Find("B" + std::to_string(i)) != nullptr;
    EXPECT_EQ(left, r.ballsLeft);
}

// The counts show the order of messages within a step. The zone hears of a contact before the ball
// does: a ball destroyed at once never gets its own enter (0 ball enters), while one destroyed at
// the end of the frame still does (3). The zone sees 3 exits either way. A zone that destroys
// itself on the first enter gets no exit, and the number of enters then differs from ball to ball,
// hence the -1.
const Reaction kReactions[] = {
    {"the zone destroys each ball at once", true, true,
     [](ContactLog&, Collider2D* other) { DestroyImmediate(other->gameObject()); }, 1, 3, 0, 0},
    {"the zone destroys each ball at the end of the frame", true, true,
     [](ContactLog&, Collider2D* other) { Destroy(other->gameObject()); }, 1, 3, 3, 0},
    {"the zone destroys only each ball's collider", true, true,
     [](ContactLog&, Collider2D* other) { DestroyImmediate(other); }, 1, 3, 0, 3},
    {"the zone destroys itself on its first enter", true, true,
     [](ContactLog& self, Collider2D*) { DestroyImmediate(self.gameObject()); }, -1, 0, 0, 3},
    {"the zone deactivates each ball", true, true,
     [](ContactLog&, Collider2D* other) { other->gameObject()->SetActive(false); }, 1, 3, 0, 0},
    {"the zone takes each ball as its child", true, true,
     [](ContactLog& self, Collider2D* other) { other->transform()->SetParent(self.transform(), true); }, 1, 3, 3, 3},
    {"the zone disables its own collider on each enter", true, true,
     [](ContactLog& self, Collider2D*) { self.GetComponent<Collider2D>()->SetEnabled(false); }, 1, 3, 3, 3},
    {"each ball destroys itself on entering", true, false,
     [](ContactLog& self, Collider2D*) { DestroyImmediate(self.gameObject()); }, 1, 3, 3, 0},
    {"the floor lets balls through by ignoring their layer", false, true,
     [](ContactLog&, Collider2D*) { Physics2D::IgnoreLayerCollision(kBallLayer, kZoneLayer); }, 1, 3, 3, 3},
    {"the floor makes each ball static", false, true,
     [](ContactLog&, Collider2D* other) { other->attachedRigidbody()->SetBodyType(RigidbodyType2D::Static); }, 1, 3, 3,
     3},
    {"each ball turns into a trigger when it lands", false, false,
     [](ContactLog& self, Collider2D*) { self.GetComponent<Collider2D>()->SetIsTrigger(true); }, -1, 6, 6, 3},
};

INSTANTIATE_TEST_SUITE_P(Cases, CallbackSafety, ::testing::ValuesIn(kReactions));

TEST_F(PhysicsTest, DestroyedOtherSidesArriveAsNullInExits) {
    GameObject* zone = Object("Zone", {0, 0});
    Box(zone, {4, 1})->SetIsTrigger(true);
    Log(zone)->react = [](ContactLog&, const char* message, Collider2D* other) {
        // The match must be exact: the later exit also reaches this reaction, with a null `other`
        // that must not be dereferenced.
        if (std::string_view(message) == "TriggerEnter") Destroy(other->gameObject());
    };
    GameObject* ball = Body("Ball", {0, 2});
    Circle(ball, 0.25f);
    Steps(60);
    EXPECT_EQ(Story("Zone"), (std::vector<std::string>{"Zone:TriggerEnter:Ball", "Zone:TriggerExit:null"}));
}

}  // namespace
