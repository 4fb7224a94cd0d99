// The bird's life: init, reset and exit, "Start Chase", its first-person eyes and where it reaches
// for devices.
#include "Engine/Game/zQuibPlayer.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

namespace {

constexpr float kQuibWeight = 80.0f;
// Chase tuning: a quarter turn a second, at most 0.3 of sideways stick, and the cap recovers at half
// the rate the stumble penalty allows.
constexpr float kQuibChaseTurnRate = 1.5707964f;
constexpr float kQuibChaseSideMoveFactor = 0.3f;
constexpr float kQuibChaseMaxInputAccel = 40.0f;
constexpr float kQuibChaseStumblePenalty = 0.5f;
// The lean: 5 to 40 degrees, as the dog leans.
constexpr float kQuibLeanMin = 0.0872665f, kQuibLeanMax = 0.6981317f;
constexpr float kQuibLeanSmooth = 20.0f, kQuibLeanMinRate = 1.0f, kQuibLeanMaxDeflect = 0.5f;
// The party's starting health, as the combat component keeps it.
constexpr float kQuibHitPoints = 4.0f;
// The eyes: 0.85 up, 0.5 ahead, 85 degrees of view.
constexpr float kQuibEyeHeight = 0.85f, kQuibEyeAhead = 0.5f, kQuibEyeFov = 1.4835298f;
// The device kind of the dangle points, reached for above the bird's head.
constexpr int kQuibDangleInteraction = 23;
// The head capsule's radius stands above its top end.
constexpr float kQuibHeadAboveCapsuleTop = 0.25f;

} // namespace

zQuibPlayer::zQuibPlayer() { eName = PLAYER_QUIB; }

zQuibPlayer* zQuibPlayer::GetInstance() { return static_cast<zQuibPlayer*>(GetPlayerByName(nullptr, PLAYER_QUIB)); }

bool zQuibPlayer::InstanceIsVisible() {
    const zQuibPlayer* quib = GetInstance();
    return quib && (quib->zPlayerFlags & kPlayerFlagVisible);
}

void zQuibPlayer::InitChaseTuning() {
    chaseTurnRate = kQuibChaseTurnRate;
    chaseSideMoveFactor = kQuibChaseSideMoveFactor;
    chaseMaxInputAccel = kQuibChaseMaxInputAccel;
    chaseStumblePenaltyPercent = kQuibChaseStumblePenalty;
}

void zQuibPlayer::Init(Zozu::xEntPlayerAsset* record) {
    eName = PLAYER_QUIB;
    sbLink = nullptr;
    isBentOver = false;
    pWeight = kQuibWeight;
    InitChaseTuning();
    aiStartSpringboard = false;
    zVYRNPlayer::Init(record);
    pad = playerInput;
    zQuibPlayerMeleeAttacks(playerAttackStates);
    InitCombat(playerAttackStates, 2);
    if (combat) {
        combatComponent.maximumHitPoints = kQuibHitPoints;
        if (!(zPlayerFlags & kPlayerFlagKeepHealthOnRaise)) combatComponent.currentHitPoints = combatComponent.maximumHitPoints;
    }
    LEAN_MIN_ANGLE = kQuibLeanMin;
    LEAN_MAX_ANGLE = kQuibLeanMax;
    LEAN_SMOOTH_CONSTANT = kQuibLeanSmooth;
    LEAN_SMOOTH_MINRATE = kQuibLeanMinRate;
    LEAN_MOVE_MAXDEFLECT = kQuibLeanMaxDeflect;
    SetupHeadAndJaw();
    actionManager.Setup();
}

void zQuibPlayer::Reset() {
    zVYRNAnimalPlayer::Reset();
    sbLink = nullptr;
    dangleLink = nullptr;
    isBentOver = false;
    InitChaseTuning();
    chaseRunSpeed = chaseJumpSpeed = curChaseMaxSpeed = kChaseRunSpeed;
    aiStartSpringboard = false;
    if (pCharacterProxy && frame) pCharacterProxy->setPosition({frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z});
}

void zQuibPlayer::Exit() {
    HavokRelease();
    zVYRNAnimalPlayer::Exit();
}

void zQuibPlayer::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    static const unsigned int kStartChase = xWMLTypesEventID("Start Chase");
    if (event != kStartChase) {
        zVYRNAnimalPlayer::HandleEvent(from, event, params);
        return;
    }
    inChase = true;
    globals.players.ForEach([this](zPlayer* p) {
        if (p->eName == PLAYER_OSRIC || p->eName == PLAYER_JORY) zEntEvent(this, 0, p, kStartChase, nullptr, FE_NO);
    });
}

void zQuibPlayer::SetupFirstPersonCam() { AimFirstPersonCam(kQuibEyeHeight, kQuibEyeAhead, kQuibEyeFov); }

uint32_t zQuibPlayer::GetBehaviorSetRefHash() const { return xStrHash("Quib_set_ref"); }

float zQuibPlayer::GetCapsuleHeight() {
    if (isBentOver || sbLink) return QuibPlayer::SpringboardBody.y * 0.5f + QuibPlayer::SpringboardBodyOffset.y;
    return QuibPlayer::HeadCapsuleTop.y + kQuibHeadAboveCapsuleTop;
}

xVec3 zQuibPlayer::GetInteractionTestPos(int type) {
    const xVec3 at = frame ? frame->mat.pos : Position();
    if (type != kQuibDangleInteraction || !frame) return at;
    return xVec3Sum(at, frame->mat.up);
}
