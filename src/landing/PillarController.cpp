#include "landing/PillarController.h"

#include "platform/Debug.h"
#include "platform/RequireRefs.h"
#include "platform/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "services/SoundManager.h"

namespace {
// One leg of a move: the last step lands exactly on the destination, so a leg always ends
// after its duration whatever rounding the interpolation does.
eng::Vec3 Step(float& elapsed, float duration, eng::Vec3 from, eng::Vec3 to) {
    elapsed = std::min(elapsed + eng::Time::unscaledDeltaTime(), duration);
    return elapsed >= duration ? to : eng::Vec3::Lerp(from, to, elapsed / duration);
}
}  // namespace

void PillarController::Visit(eng::FieldVisitor& v) {
    LandingController::Visit(v);
    v("maskTrans", maskTrans);
}

void PillarController::Validate() {
    LandingController::Validate();
    eng::RequireRefs(*this, {"parentTrans", "maskTrans"});
}

void PillarController::OnEnable() {
    LandingController::OnEnable();
    if (myRenderer) myRenderer->maskInteraction = eng::SpriteMaskInteraction::VisibleOutsideMask;
    float height = levelDetail ? levelDetail->pillarHeight : 0;
    float baseHeight = 0;
    // Either way the top stands pillarHeight above the sea: raised inside its parent when it
    // will sink, carried by the positioning node when it will not.
    if (levelDetail && levelDetail->allowIcelandSink) {
        eng::Debug::Log("Allow Sink");
        transform()->SetLocalPosition({0, height, 0});
        if (maskTrans) maskTrans->SetLocalPosition({0, -maskDownK, 0});
    } else {
        baseHeight = height;
        eng::Debug::Log("Reset Mask Pos");
        ResetMaskPosition();
    }
    if (parentTrans && levelDetail)
        parentTrans->SetLocalPosition({levelDetail->landingPos.x, baseHeight, levelDetail->landingPos.z});
}

void PillarController::OnDisable() {
    LandingController::OnDisable();
    transform()->SetLocalPosition({0, 0, 0});
}

void PillarController::ResetMaskPosition() {
    float height = levelDetail ? levelDetail->pillarHeight : 0;
    if (maskTrans) maskTrans->SetLocalPosition({0, -(maskDownK + height), 0});
}

void PillarController::MaskToParent() {
    if (maskTrans) maskTrans->SetParent(transform()->parent(), true);
}

void PillarController::StartSink() {
    MaskToParent();
    if (maskTrans) maskTrans->SetLocalPosition({0, -maskDownK, 0});
    StartCoroutine(MoveUp(), "MoveUp");
}

void PillarController::StartMove() {
    ResetMaskPosition();
    // The mask travels with the pillar so the waterline stays on it while it drifts.
    if (auto* sound = Tovarn::SoundManager::Active()) sound->ShipMoves(true);
    if (maskTrans) maskTrans->SetParent(transform(), true);
    Move();
}

void PillarController::OnLevelComplete() {
    LandingController::OnLevelComplete();
    if (auto* sound = Tovarn::SoundManager::Active()) sound->ShipMoves(false);
    StopAllCoroutines();
    MaskToParent();
    StartCoroutine(LevelCompleteMoveDown(), "LevelCompleteMoveDown");
}

eng::Routine PillarController::MoveUp() { return RiseAndSink(true); }

eng::Routine PillarController::MoveDown() { return RiseAndSink(false); }

// Each leg hands over to the other within one routine that goes round for the whole level:
// starting a fresh routine per leg took a heap allocation every two and a half seconds.
eng::Routine PillarController::RiseAndSink(bool up) {
    for (;; up = !up) {
        float elapsed = 0;
        eng::Vec3 start = transform()->localPosition();
        float top = levelDetail ? levelDetail->pillarHeight : 0;
        eng::Vec3 dest{start.x, up ? top : kSunkY, start.z};
        Sound(up, true);
        while (up ? transform()->localPosition().y < dest.y : transform()->localPosition().y > kSunkY) {
            transform()->SetLocalPosition(Step(elapsed, kLegSeconds, start, dest));
            co_await eng::NextFrame();
        }
        Sound(up, false);
        co_await eng::WaitForSecondsRealtime(kPauseSeconds);
    }
}

void PillarController::Sound(bool up, bool on) {
    auto* sound = Tovarn::SoundManager::Active();
    if (!sound) return;
    if (up) sound->OnPillarUP(on);
    else sound->OnPillarDown(on);
}

eng::Routine PillarController::LevelCompleteMoveDown() {
    float elapsed = 0;
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnPillarDown(true);
    MaskToParent();
    eng::Transform* pillar = transform();
    eng::Vec3 baseFrom = parentTrans->localPosition(), baseTo{baseFrom.x, 0, baseFrom.z};
    eng::Vec3 pillarFrom = pillar->localPosition(), pillarTo{pillarFrom.x, kRestY, pillarFrom.z};
    eng::Vec3 maskFrom = maskTrans->localPosition(), maskTo{maskFrom.x, -maskDownK, maskFrom.z};
    while (parentTrans->localPosition().y > 0 || pillar->localPosition().y > kRestY) {
        float e = elapsed;
        parentTrans->SetLocalPosition(Step(e, kLegSeconds, baseFrom, baseTo));
        e = elapsed;
        pillar->SetLocalPosition(Step(e, kLegSeconds, pillarFrom, pillarTo));
        maskTrans->SetLocalPosition(Step(elapsed, kLegSeconds, maskFrom, maskTo));
        co_await eng::NextFrame();
    }
    if (auto* sound = Tovarn::SoundManager::Active()) sound->OnPillarDown(false);
}
