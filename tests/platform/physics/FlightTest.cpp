// A thrown body follows the flight the aiming preview draws, x = x0 + vx t and
// y = y0 + vy t - g t^2 / 2, up to the error of the fixed step. The step integrates
// semi-implicitly (velocity first, then position), which after n steps of dt gives exactly
//   y_n = y0 + vy t - g t^2 / 2 - g t dt / 2,   t = n dt,
// so the deviation from the drawn curve grows as g t dt / 2: 0.147 units at 1.5 s with the
// default step of 0.02 s. The test holds the body to that closed form within float rounding.
#include <cmath>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

struct FlightCase {
    const char* name;
    float timeScale;
    float frameSeconds;  // real time per frame
};

void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }

class Flight : public PhysicsTest, public ::testing::WithParamInterface<FlightCase> {};

// FixedUpdate runs just before each physics step, so sample k is the pose after k steps.
struct StepSampler : Component {
    std::vector<Vec2> samples;
    void FixedUpdate() override { samples.push_back(transform()->position().xy()); }
};

constexpr float kRounding = 1e-3f;

TEST_P(Flight, FollowsThePreviewCurveWithinTheFixedStepError) {
    const FlightCase& c = GetParam();
    const Vec2 start{-5, 1}, v0{10, 10};
    const float g = Physics2D::gravity().magnitude();
    const float dt = Time::fixedDeltaTime();
    const int n = int(std::lround(1.5f / dt));
    Time::SetTimeScale(c.timeScale);

    GameObject* pirate = Body("Pirate", start);
    Box(pirate, {2, 2});  // area 4: the mass must still be 1
    Rigidbody2D* body = BodyOf(pirate);
    body->SetMass(1);
    body->AddForce(v0, ForceMode2D::Impulse);
    ASSERT_EQ(body->velocity(), v0) << "an impulse of v on a body of mass 1 gives it velocity v";
    auto* sampler = pirate->AddComponent<StepSampler>();

    double realStart = world.clock().unscaledTime;
    while (int(sampler->samples.size()) <= n) world.Frame(c.frameSeconds);
    // Sample n comes with step n + 1.
    EXPECT_NEAR(world.clock().unscaledTime - realStart, (n + 1) * dt / c.timeScale, c.frameSeconds + 1e-3)
        << "the time scale stretches the real time the flight takes";

    float worst = 0;
    for (int k = 0; k <= n; ++k) {
        float t = k * dt;
        Vec2 p = sampler->samples[size_t(k)];
        float drawnY = start.y + v0.y * t - g * t * t / 2;
        ASSERT_NEAR(p.x, start.x + v0.x * t, kRounding) << "t = " << t;
        ASSERT_NEAR(p.y, drawnY - g * t * dt / 2, kRounding) << "t = " << t;
        float deviation = Vec2::Distance(p, {start.x + v0.x * t, drawnY});
        ASSERT_LE(deviation, g * t * dt / 2 + kRounding) << "t = " << t;
        worst = std::max(worst, deviation);
    }
    float at15 = Vec2::Distance(sampler->samples[size_t(n)], {start.x + v0.x * 1.5f, start.y + v0.y * 1.5f - g * 1.125f});
    EXPECT_NEAR(at15, g * 1.5f * dt / 2, kRounding);
    EXPECT_EQ(worst, at15) << "the deviation only grows";
    std::printf("[ flight ] %s: deviation from the drawn curve at t = 1.5 s: %.6f (bound g t dt / 2 = %.6f)\n", c.name,
                at15, g * 1.5f * dt / 2);
}

const FlightCase kFlightCases[] = {
    {"one step per frame", 1, 0.02f},
    {"frames of a 60 Hz display", 1, 1.f / 60},
    {"half speed (the time scale slows the physics)", 0.5f, 1.f / 60},
    {"double speed", 2, 1.f / 60},
    {"uneven frames of a slow device", 1, 0.037f},
};

INSTANTIATE_TEST_SUITE_P(Cases, Flight, ::testing::ValuesIn(kFlightCases));

TEST_F(PhysicsTest, TheTimeScaleSetsHowManyStepsRealTimeGets) {
    GameObject* ball = Body("Ball", {0, 0});
    Circle(ball, 0.5f);
    BodyOf(ball)->SetGravityScale(0);
    BodyOf(ball)->SetVelocity({1, 0});
    Time::SetTimeScale(0.25f);
    h.Step(60, 1.f / 60);  // one real second
    EXPECT_NEAR(ball->transform()->position().x, 0.25f, 0.021f) << "a quarter of a second of physics";
}

TEST_F(PhysicsTest, GravitySettingsDefaultToEarthsAndAreSeparate) {
    EXPECT_EQ(Physics2D::gravity(), Vec2(0, -9.81f));
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
    Physics2D::SetGravity({0, -20});
    EXPECT_EQ(Physics2D::gravity(), Vec2(0, -20));
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0)) << "the 3D setting is its own";
    Physics::SetGravity({0, -1, 0});
    EXPECT_EQ(Physics::gravity().magnitude(), 1);
    GameObject* ball = Body("Ball", {0, 0});
    Circle(ball, 0.5f);
    Steps(50);  // 1 s
    EXPECT_NEAR(ball->transform()->position().y, -20 * (0.5f + 0.02f / 2), 1e-3f) << "the 2D gravity moves bodies";
}

}  // namespace
