#pragma once
// Plays the game through the real input path: it waits until the slingshot holds a character,
// finds a pull whose preview ends on the landing area (or, now and then on purpose, in the
// sea), drags the character there with injected pointer input and lets go. A moving or sinking
// island is watched until its rhythm is known; the bot then holds the pull and lets go so that
// the character comes down where the island will be. Before a risky stretch it taps the HUD's
// checkpoint toggle, as a careful player would. After a lost game it taps the revive offer and
// watches the advertisement to its end, or restarts from the game-over panel; an advertisement
// page that comes up between plays is closed from its close button.
#include <deque>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Component.h"

namespace Tovarn {
class SlingshootController;
}
namespace eng {
class Button;
}
class LandingController;
class PotController;
class CanonController;
class EnemyShipController;
class Bird;
class JumpShark;
class Octopus;

class PlayerBot : public eng::Component {
public:
    /// Fraction of throws aimed into the sea.
    float missRate = 0;
    /// Quit with code 0 once this level is completed, 3 if the game ends before; 0 plays on.
    int untilLevel = 0;
    /// How often a level may end a game before the bot gives up on it.
    int triesPerLevel = 3;
    /// Off, the bot lets go at an enemy ship at any moment, as a player who does not watch it.
    bool timeAgainstCannons = true;
    /// A person's aim: after the bot's exact aim, the pointer is let go off by a normal error of
    /// this many pixels (per axis, at a screen 720 pixels high), and the release comes off its
    /// moment by a normal error of this many seconds (a release that would come early on an
    /// untimed throw comes at once). 0: exact.
    float aimErrorPixels = 0;
    float releaseErrorSeconds = 0;
    /// Keeps the pointer this far inside the game area, as a fraction of its size.
    static constexpr float kEdgeMargin = 0.01f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    int throws() const { return throws_; }
    int misses() const { return misses_; }
    int flagsPlanted() const { return flagsTapped_; }
    int games() const { return games_; }
    /// Lost games brought back by watching the revive advertisement.
    int revives() const { return revives_; }
    /// Characters lost at `level` in this run.
    int lostAt(int level) const {
        auto it = losses_.find(level);
        return it == losses_.end() ? 0 : it->second;
    }
    /// The level the bot waits for was completed (before the ship picks the character up).
    bool targetCompleted() const { return completedTarget_; }
    /// On the level in play with a character in the pouch: the force slider value a throw at
    /// the landing area's far end needs at the best angle, and the most a pull that stays
    /// inside the game area gives at that angle; false until a throw could be planned.
    bool PullReach(float& needed, float& available);
    /// Where the slingshot's preview of the pull as it stands meets the sea (the striking
    /// shark's place); false while nothing is pulled or the preview never comes down.
    bool PredictedSeaPoint(float& x) const;
    /// The rhythm of the landing surface's motion in game seconds; 0 while unknown or still.
    float surfacePeriod() const { return period_; }
    /// The enemy ship's rocking and its cannons' round, in game seconds; 0 while unknown.
    float rockPeriod() const { return rockPeriod_; }
    float volleyPeriod() const { return volleyPeriod_; }

private:
    enum class Phase { Waiting, Flagging, Dragging, Adjusting, Erring, Released };
    struct Plan {
        eng::Vec3 target;      // where the flight should come down
        eng::Vec3 press;       // world point pressed (the character)
        eng::Vec2 back{};      // unit vector from the fork middle away from the target side
        float reach = 0;       // pointer distance from the fork middle along `back`
        float flight = 0;      // physics seconds from launch to the target
        float releaseAt = -1;  // game time to let go; below 0: as soon as the aim holds
        float arrival = 0;     // game time the landing is planned for (timed throws)
        float period = 0;      // the surface's rhythm the timing was planned with
    };
    struct Sample {
        float t;
        eng::Vec3 p;
    };

    void OnLevelReady();
    void OnDestination();
    void OnLevelComplete();
    void OnIslandReached();
    void OnGameOver();
    void OnPirateDead();
    bool ReadyToThrow() const;
    Tovarn::SlingshootController* Slingshot();
    LandingController* LandingSurface() const;
    /// On a carpet, notes the pot the snake shows from, as a player watching the reveal would.
    void WatchPots();
    /// The pot to aim at: one the snake did not show from; none until the snake was seen.
    PotController* CarpetPot() const;

    /// Finds the pull that sends the character onto `target`; `preferredDeg` picks among the
    /// angles that reach it, `jitter` varies that choice from throw to throw.
    bool Solve(eng::Vec3 target, float preferredDeg, float jitter, Plan& plan) const;
    /// Where on the surface to come down if the surface stands at `surface` then.
    eng::Vec3 AimOn(eng::Vec3 surface, float along) const;
    /// Plans the next throw; a timed one lets go no sooner than `minFrames` frames from now.
    bool PlanThrow(int minFrames, bool holding);
    eng::Vec3 PointerWorld(const Plan& p) const;
    /// The farthest pull from the fork middle along `-dir` whose pointer stays in the game area.
    float InsideReach(eng::Vec2 dir) const;
    /// The slider value a pull along `-dir` gives with the pointer `reach` from the fork middle.
    float SliderAt(eng::Vec3 press, eng::Vec2 dir, float reach) const;
    /// A normal error of mean 0 and deviation `sigma`.
    static float Gauss(float sigma);
    /// Lets go of the pull at the end of this frame.
    void LetGo();
    /// Where the preview the slingshot would show now comes down at the target's height.
    bool PredictedLanding(float& x, float& flight) const;
    /// Game seconds from a release to the moment its flight counts from.
    float ReleaseLatency() const;
    /// Game seconds a flight of `physicsSeconds` takes (physics may run slower than game time).
    float GameSeconds(float physicsSeconds) const;

    /// Records the landing surface's position by game time.
    void TrackSurface();
    /// Learns the period of the surface's motion from what was recorded.
    void EstimatePeriod();
    /// Where the recorded surface was at time `t` (linear between samples).
    eng::Vec3 Recorded(float t) const;
    /// Where the surface will be at game time `t`; false while its rhythm is unknown.
    bool PredictSurface(float t, eng::Vec3& out) const;
    /// How badly a landing at game time `t` could go: surface low or moving around that time.
    float ArrivalRisk(float t) const;
    /// Whether completing the level in play should plant a checkpoint flag.
    bool WantFlag() const;
    bool TapCheckpointToggle();

    // --- The enemy ship: its rocking and its cannons, watched as a player would ---
    struct BallShot {
        float t;       // game time the ball was first seen
        eng::Vec3 at;  // where, and how fast it flew then
        eng::Vec2 v;
        float gravity;  // its fall, in units per physics second squared
        float offsetX;  // where it showed, from the hull's pivot
    };
    EnemyShipController* ShipInPlay() const;
    /// Records the hull's angle and every ball as it appears; learns both rhythms.
    void WatchShip();
    void EstimateRock();
    void EstimateVolley();
    /// The place on the deck to come down at, from its middle: `along` until balls were seen,
    /// then the one farthest from where they start.
    float DeckSpot(float along) const;
    /// Whether enough was seen to time a throw: both rhythms known, or long watched.
    bool ShipWatched() const;
    /// The hull's angle at game time `t`, from the recorded rocking.
    float ShipAngleAt(float t) const;
    /// Where the deck's middle will be at game time `t`.
    eng::Vec3 DeckAt(float t) const;
    /// How close a flight launched at `launch` along `plan` comes to a ball, seen or expected.
    float BallRisk(const Plan& plan, float launch) const;
    /// The same for any launcher: the arc from `start` onto `target` in `flight` physics seconds.
    float BallRisk(eng::Vec3 start, eng::Vec3 target, float flight, float launch) const;
    /// What a landing at game time `arrival` risks: the balls on the way and the deck's tilt.
    float ShipLandingRisk(eng::Vec3 start, eng::Vec3 target, float flight, float launch, float arrival) const;
    /// Plans a throw that comes down on the deck while it is fair and between the balls.
    bool PlanShipThrow(Plan plan, int minFrames, float along);
    /// On the menu, presses and releases the play button as a player would; true while the
    /// menu is up (nothing else of the bot runs there).
    bool PressPlayOnMenu();

    // --- After a lost game: panels and advertisement pages, through the pointer ---
    void OnAllLost();
    /// Plays whatever panel or advertisement page is up; true while they hold this frame.
    bool HandlePanels();
    /// A test advertisement page: a rewarded one is watched to its end, then closed.
    bool HandleAdPage();
    /// The revive offer: the revive advertisement, or "No thanks" when none will show.
    bool HandleReviveOffer();
    bool HandleGameOverPanel();
    /// Presses `button` now; the release follows in the next frame.
    bool TapButton(eng::Button* button);
    /// The button under `root` that the scene wires to `handler`.
    static eng::Button* ButtonFor(eng::GameObject* root, std::string_view handler);

    Phase phase_ = Phase::Waiting;
    std::deque<Sample> history_;  // oldest first, a fixed span of game time
    eng::Vec3 surfacePos_{};
    bool surfaceSeen_ = false;
    float topY_ = -1e9f;
    float period_ = 0;
    float periodSpan_ = 0, periodAt_ = 0;  // recorded span and game time at the last estimate
    int fixedSteps_ = 0;
    float physicsSum_ = 0, gameSum_ = 0;
    float physicsRate_ = 1;  // physics seconds per game second
    Plan plan_;
    eng::Vec3 dragFrom_{};
    int dragFrames_ = 0;
    int frame_ = 0;
    int adjustFrames_ = 0;
    int replans_ = 0;
    bool releasePending_ = false;
    eng::Vec2 releaseScreen_{};   // where the pointer is let go, once a person's error is applied
    bool releaseErred_ = false;
    float releaseShift_ = 0;      // a person's error on the moment, in game seconds
    float erringUntil_ = 0;
    bool levelReady_ = false;
    bool completedTarget_ = false;
    bool aimingToMiss_ = false;
    int flagLevel_ = -1;  // level whose flag the bot already decided on
    int throws_ = 0, misses_ = 0, flagsTapped_ = 0, games_ = 1, revives_ = 0;
    bool lost_ = false;           // the last character of this play scene is gone
    bool restart_ = false;        // the game-over panel's restart is wanted
    bool rewardWatched_ = false;  // the revive advertisement paid; the panel finishes by itself
    int reviveTries_ = 0;
    int panelPause_ = 0;  // frames to let a tap take effect before looking again
    bool tapHeld_ = false;
    eng::Vec2 tapAt_{};
    std::map<int, int> losses_;  // level -> characters lost there
    // The enemy ship, since the ship's stop.
    std::deque<std::pair<float, float>> shipAngles_;  // game time, hull angle
    std::deque<BallShot> shots_;
    std::vector<eng::Ref<eng::GameObject>> ballsSeen_;  // the balls flying last frame
    float shipSeenFrom_ = -1;
    float rockPeriod_ = 0, volleyPeriod_ = 0;
    float rockAmplitude_ = 0;
    float shipEstimateAt_ = 0;
    std::map<int, int> gameOvers_;
    eng::Ref<Tovarn::SlingshootController> sling_;
    eng::Ref<PotController> snakePot_;  // followed through the shuffle by the object itself

    // --- The cannon, when it stands on the deck in place of the slingshot ---
    enum class CannonPhase { Waiting, Flagging, Aiming, Holding, Firing };
    struct Shot {
        eng::Vec3 target;     // where the flight should come down
        float rotation = 0;   // the cannon's angle (270 right, 360 up)
        float force = 0;      // the force slider's value
        float flight = 0;     // physics seconds from the muzzle to the target
        float fireAt = -1;    // game time to decide the tap on the fire button; below 0: at once
        float arrival = 0;    // game time the landing is planned for (timed shots)
        eng::Vec3 start{};    // the muzzle the ball leaves from at this aim
    };
    /// Plays the cannon through the pointer; false when the slingshot is the launcher.
    bool PlayCannon();
    CanonController* Cannon();
    bool CannonReady() const;
    /// The force that brings a shot fired at `elevationDeg` from the muzzle onto `target`.
    bool SolveShot(eng::Vec3 target, float elevationDeg, Shot& shot) const;
    /// Chooses the next shot; a timed one is fired no sooner than `aimSeconds` from now.
    bool PlanShot(float aimSeconds);
    /// A shot that comes down on the enemy ship's deck while it is fair and between the balls.
    bool PlanShipShot(float aimSeconds, float along);
    /// Whether `trial`'s flight, fired at its moment, keeps clear of the hazards; if not, it is
    /// kept in `blocked` when its `risk` is the lowest of those held back.
    bool ShotClearThen(const Shot& trial, float latency, float& blockedRisk, float risk, Shot& blocked);
    /// Takes the best clear shot unless the hazards leave only a much poorer one than `freeRisk`,
    /// or holds back for them (the blocked best in the end).
    bool TakeShot(bool found, const Shot& best, float bestRisk, float freeRisk, float blockedRisk, const Shot& blocked);
    /// V1: the pointer spot behind and below the cannon that gives the planned aim and force.
    eng::Vec3 CannonPointer() const;
    bool CannonAimed() const;
    /// V2: one frame of swiping towards the planned aim; true once it holds and the touch is up.
    bool SwipeCannon();
    bool TapFireButton();
    CannonPhase cannonPhase_ = CannonPhase::Waiting;
    Shot shot_;
    eng::Ref<CanonController> cannon_;
    bool cannonSought_ = false;
    int cannonFrames_ = 0;
    int cannonReplans_ = 0;
    int swipeStill_ = 0;    // frames the swipe has held still before it lets go
    bool swipeDown_ = false;
    eng::Vec3 swipeAt_{};
    int menuFrames_ = 0;
    eng::Vec2 menuPress_{};

    // --- Hazards: the throw planned waits until its flight keeps clear of every one ---
    /// A flight as the launcher sends it: from `start` at `v` under a fall of `g`.
    struct Arc {
        eng::Vec3 start;
        eng::Vec2 v;
        float g = 0;
        eng::Vec3 At(float t) const { return {start.x + v.x * t, start.y + v.y * t - 0.5f * g * t * t, 0}; }
    };
    /// The arc from `start` onto `target` in `flight` physics seconds.
    static Arc ArcOnto(eng::Vec3 start, eng::Vec3 target, float flight);
    /// The arc the slingshot would send the character on from the pull as it stands, and its
    /// physics seconds to the target's height.
    bool PulledArc(Arc& arc, float& flight) const;
    /// Where the character starts its flight on a full pull along the plan.
    eng::Vec3 LaunchPoint(const Plan& p) const;
    bool HazardLevel() const;
    /// True when the planned flight, let go now or at its planned moment, meets no hazard.
    bool HazardsClear();
    /// The same for any launcher: the arc from `start` onto `target` in `flight` physics
    /// seconds, launched `release` game seconds from now.
    bool FlightClear(eng::Vec3 start, eng::Vec3 target, float flight, float release);
    bool ArcClear(const Arc& arc, float flight, float release);
    /// Whether the arc, launched `release` game seconds from now and followed for `flight`
    /// physics seconds, meets a hazard (the striking shark: wherever its preview meets the sea).
    bool MeetsHazard(const Arc& arc, float flight, float release);
    /// Starts, or goes on, counting a wait for the hazards; true (and the count starts over)
    /// once it has lasted too long.
    bool WaitedTooLong();
    /// Where that arc is `t` physics seconds after the launch.
    static eng::Vec3 FlightPoint(eng::Vec3 start, eng::Vec3 target, float flight, float t);
    /// Watches the octopus's arms: when their pause ends and their stroke began.
    void WatchHazards();
    /// The tallest the octopus's arms may stand `realAhead` real seconds from now.
    float ArmHeightAt(float realAhead) const;
    /// Where the slingshot's preview of `arc` meets the sea, as the striking shark reads it.
    float StrikeSeaX(const Arc& arc) const;
    /// Whether a throw on `arc` arms the striking shark, or comes near enough to.
    bool StrikeArmed(const Arc& arc) const;
    double hazardWaitSince_ = -1;  // real time the bot began holding back for a hazard
    int hazardHoldFrames_ = 0;     // frames before the held throw is planned and checked again
    std::vector<Bird*> birds_;     // gathered once a frame, when a flight is judged
    std::vector<JumpShark*> jumpers_;
    long long hazardsFrame_ = -1;
    eng::Ref<Octopus> octopus_;
    double armPauseEnds_ = -1;  // real time the arms' pause runs out; below 0: not pausing
    double strokeFrom_ = -1;    // real time the stroke under way began; -2: not seen
    double restFrom_ = -1;      // real time the last fold ended; below 0: not seen
};
