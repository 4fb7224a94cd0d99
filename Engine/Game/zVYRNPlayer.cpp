// The game-level player's life and frame steps: initialisation, scene set-up and reset with the
// movement tuning, the devices it forgets, the second player's HUD announcement, the falling time and
// the floor test.
#include "Engine/Game/zVYRNPlayer.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/AutotargetObject.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zOverheadIcon.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Game/zVYRNPlayerActionFainted.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"
#include "Engine/Game/zVYRNPlayerProxy.h"

#include <cmath>

bool zVYRNPlayer::waterSwitch = true;
bool zVYRNPlayer::friendlyFire = true;
float zVYRNPlayer::respawnHeight = zVYRNPlayer::kDefaultRespawnHeight;
float zVYRNPlayer::MAXplayerHP = 6.0f;
// The party starts with full health.
float zVYRNPlayer::playerHP = zVYRNPlayer::MAXplayerHP;

float zVYRNPlayerNS::INPUT_CHANGE_THRESHOLD = 0.0f;

namespace {

// Seconds after init or reset until the first player tells the HUD whether a second person plays.
constexpr float kP2DisplayDelay = 5.0f;
// Actions another player can push the player out of.
constexpr uint32_t kPushableActions[] = {0x00, 0x02, 0x03, 0x05, 0x06, 0x07, 0x14, 0x26};
constexpr uint32_t kActionJump = 0x05, kActionFall = 0x06;
// The textures of the context icons, by name hash, and the named player and block markers.
constexpr uint32_t kContextIconTextures[] = {0x55BDF3A8, 0xA1A13744, 0xA410BB4A, 0xC708FDD3, 0xD5C86324, 0xE0991231, 0xF28BC265};
constexpr const char* kMarkerTextures[] = {"Player1_Overhead_Texture_reference", "Player2_Overhead_Texture_reference",
                                           "Block_Overhead_Texture_reference"};

// Every player the contact listener meets in play is a game-level player: pushes go through its own
// push state, and an AI jump that pushes turns into a fall through the jump's own flag.
zVYRNPlayer* GameLevel(zPlayer* p) { return static_cast<zVYRNPlayer*>(p); }
void StartAIJumpFall(zPlayer* p) {
    if (auto* jump = static_cast<zPlayerAIJump*>(p->actionManager.GetAction(zVYRNActionID::AIJump))) jump->startFalling = true;
}
constexpr zPlayerPushOperations kGameLevelPushOperations = {
    [](zPlayer* p) { return GameLevel(p)->CanPushAway(); }, [](zPlayer* p) { return &GameLevel(p)->accumulatedPushVelocity; },
    [](zPlayer* p) { return GameLevel(p)->normalRunSpeed; }, &StartAIJumpFall};

} // namespace

void zVYRNPlayer::Init(Zozu::xEntPlayerAsset* record) {
    asset = record;
    zVYRNPlayerCharacterProxyCollisionListener::pushOperations = kGameLevelPushOperations;
    zCommonPlayer::Init(record);
    p2DisplayDelay = kP2DisplayDelay;
    goodPosLock = balloonRise = inChase = false;
    waterSwitch = friendlyFire = true;
    crankHold = nullptr;
    houseFloat = nullptr;
    crankSpeed = slideCooldown = playerFatigue = 0.0f;
    respawnHeight = kDefaultRespawnHeight;
    vyrnCombat.ownerPlayer = this;
}

void zVYRNPlayer::SceneSetup() {
    zCommonPlayer::SceneSetup();
    messageBoxCreationOK = true;
    SetupOffScreenImage();
    OverheadIcon::Clear();
    for (uint32_t hash : kContextIconTextures) OverheadIcon::Add(hash);
    for (const char* name : kMarkerTextures) OverheadIcon::Add(xStrHash(name));
}

void zVYRNPlayer::Exit() {
    zCommonPlayer::Exit();
    numAutotargetObjects = 0;
    // The scene's enemies go with it: no registry may keep one into the next scene.
    vyrnCombat.Reset();
    zVyrnCombat::ClearShared();
}

void zVYRNPlayer::Reset() {
    zCommonPlayer::Reset();
    p2DisplayDelay = kP2DisplayDelay;
    currentRagdollRequestData = {};
    goodPosLock = goodPosAddition = goodPosSubtraction = balloonRise = switchLock = panic = lockInput = inChase = false;
    houseFloat = nullptr;
    holdingTrap = nullptr;
    holdingPlant = nullptr;
    holdingWorm = nullptr;
    bodyOfWater = nullptr;
    ledgeZone = nullptr;
    slideSurface = nullptr;
    hbb = nullptr;
    sinkingSurface = nullptr;
    crankHold = nullptr;
    trapLink = plantLink = wormLink = 0;
    waterSpin = crankSpeed = slideCooldown = balloonTimeLeft = lastGoodPosTimeCheck = timeInWater = 0.0f;
    inWater = hitBoostButton = false;
    lastStickInput = {0.0f, 0.0f};
    prevStickAngle = 0.0f;
    for (float& v : inputAngVels) v = 0.0f;
    inputSpinningTimer = inputNotSpinningTimer = 0.0f;
    inputAcceleration = {0.0f, 0.0f, 0.0f};
    inputAngVelIndex = 0;
    power = 0;
    maxPower = -1;
    lastGoodPosStored = -1;
    currAutotargetIndex = -1;
    ragdollHandOver.nonPlayerRagdollListener = nullptr;
    DropBalloon();
    // The ragdoll's bodies freeze out of the way, as when a ragdoll has ended.
    if (physicsObject.physicsObjectType == xHavokPhysicsObject::SYSTEM) {
        physicsObject.SetLinearVelocity({});
        physicsObject.SetAngularVelocity({});
        physicsObject.SetMotionType(PhysicsKit::MotionType::Fixed);
        physicsObject.SetCollisionFilter(eNoCollisionLayer);
    }

    leanLerp[0] = leanLerp[1] = 1.0f;
    leanBlendSpeed = 6.0f;
    maxInputAcceleration = 70.0f;
    dynamicFrictionDeceleration = 25.0f;
    staticFrictionDeceleration = 25.0f;
    airDragDecelerationFactor = 0.15f;
    turnRate = kTurnRate;
    normalRunSpeed = 4.4f;
    normalRunStart = 0.8f;
    normalWalkStart = 0.2f;
    jumpRunSpeed = 5.2f;
    // The jump's walk threshold lies above its run threshold: in the air a stick of 0.9 or less
    // gives no acceleration, and beyond it the player counts as running.
    jumpRunStart = 0.1f;
    jumpWalkStart = 0.9f;
}

void zVYRNPlayer::TurnedOffCheatMode() {
    switchLock = false;
    playerAI.Reset();
    SetProxyLayer(ePlayerLayer);
    lastGoodPosStored = -1;
    lastGoodPosTimeCheck = 0.0f;
}

bool zVYRNPlayer::CanPushAway() {
    const uint32_t action = actionManager.GetCurrentActionID();
    for (uint32_t id : kPushableActions)
        if (action == id) return true;
    return false;
}

void zVYRNPlayer::DefaultBeginUpdate(float dt) {
    ClearMomentumlessVelocity();
    maxSpeed = 0.0f;
    UpdateOverheadImage(dt);
    UpdateOffScreenImage(dt);
    zCommonPlayer::DefaultBeginUpdate(dt);
}

void zVYRNPlayer::DefaultEndUpdate(float dt) {
    zCommonPlayer::DefaultEndUpdate(dt);
    LaunchHitProjectiles();
    UpdateAutotarget();
    if (!cheatMode) zVYRNPlayerFeedbackMotion(this, dt);
}

void zVYRNPlayer::UpdateCharacterProxy(float dt) { zVYRNPlayerUpdateCharacterProxy(this, dt); }

void zVYRNPlayer::DefaultUpdate(float dt) {
    zCommonPlayer::DefaultUpdate(dt);
    if (playerIndex == 0 && p2DisplayDelay > 0.0f) {
        p2DisplayDelay -= dt;
        if (p2DisplayDelay <= 0.0f) zPlayerHudJoinDrop(globals.player2Port != -1 ? 1 : 0);
    }
    UpdateBalloon(dt);
    vyrnCombat.Update(dt);
}

void zVYRNPlayer::DefaultUpdateFall(float dt) {
    const bool steered = controlOff == 0 || AIDriven();
    if (!steered || interactionManager.state == eInteractionStateMoveTo) return;
    if (IsFloorColliding()) fallingTime = 0.0f;
    else fallingTime += dt;
}

void zVYRNPlayer::CollideTrigger(xScene* scene) {
    if (IsDead() || actionManager.GetCurrentActionID() == zVYRNActionID::Fainted) return;
    zCommonPlayer::CollideTrigger(scene);
}

bool zVYRNPlayer::IsFloorColliding() {
    constexpr uint32_t kNeeded = kPlayerFlagGroundSupport | kPlayerFlagWalkable | kPlayerFlagFloorReady;
    constexpr uint32_t kNoFloorTest = 0x2000;
    return (zPlayerFlags & kNeeded) == kNeeded && !(zPlayerFlags & kNoFloorTest);
}

float zVYRNPlayer::GetLastGoodY() {
    const uint32_t action = actionManager.GetCurrentActionID();
    // Floating down, the ground lies the respawn height below where the balloon picked the player up.
    if (action == zVYRNActionID::Fainted && balloon)
        return static_cast<zPlayerFainted*>(actionManager.currentAction)->newMat.pos.y - respawnHeight;
    if (action == kActionJump || (action == kActionFall && actionManager.prevActionID == kActionJump)) return lastGoodY.mCurrent;
    return frame ? frame->mat.pos.y : Position().y;
}

void zVYRNPlayer::AimFirstPersonCam(float eyeHeight, float eyeAhead, float fov) {
    camFirstPerson.target = target;
    camFirstPerson.pad = pad;
    camFirstPerson.yOffset = eyeHeight;
    camFirstPerson.atOffset = eyeAhead;
    camFirstPerson.baseMat = frame ? &frame->mat : nullptr;
    camFirstPerson.basePos = frame ? frame->mat.pos : Position();
    camFirstPerson.fov = fov;
}
