/*
 * Catches players below a fixed point with a tongue, draws them up and bites them unless they
 * struggle free. TimeStep drives it: checkForStick looks for a player or a lure while the worm is
 * ready or warning, checkForMovement carries a caught player as the tongue shortens, and Release
 * ends the lick and starts the rest that leads back to ready. Worm and player share state through
 * the player's holdingWorm, wormLink and originalWormHeight; a link of -1 is held, -2 bitten and 0
 * let go. Setup prepares the animation, values and status that TimeStep relies on.
 */
#include "Engine/Game/zCaveWorm.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zGrabHazard.h"
#include "Engine/Game/zHazardBodies.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVyrnFloatingObjectGenerator.h"
#include "Engine/Schema/HazardRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

constexpr float kWormDirectionEpsilon = 0.00001f;
// A tongue shorter than this releases a held player with a bite at once; that includes the length
// of 0 given for an unknown length code.
constexpr float kWormShortestTongue = 1.5f;

// Indexed by status, so the order has to follow the CAVEWORM_ values; entry 0 also serves for a
// status out of range.
const char* const kWormStateNames[] = {"CAVEWORM_Unknown",    "CAVEWORM_Ready",    "CAVEWORM_Warning", "CAVEWORM_Licking", "CAVEWORM_Chewing",
                                       "CAVEWORM_Recovering", "CAVEWORM_Disabled", "CAVEWORM_Closed",  "CAVEWORM_Lowering"};

// Runs from 0 to 1. The cast to float rounds the very largest draws up to exactly 1.
float WormRandom() { return static_cast<float>(static_cast<double>(xrand_GenRandInt32()) / 4294967296.0); }

xVec3 WormVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

Util::RecordFault WormRecordFault(const World::EntityHandleBase* handle, const Zozu::zCaveWormAsset* r) {
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a cave worm's record"};
    for (const Util::RecordFault fault : {zRecordNotFinite("wormPosition", r->wormPosition), zRecordNotFinite("wormOrientation", r->wormOrientation),
                                          zRecordNotFinite("Scale", r->Scale)})
        if (fault) return fault;
    return {};
}

xVec3 WormFramePosition(zPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

} // namespace

const char* zCaveWormStateName(int32_t status) {
    return status >= CAVEWORM_Ready && status <= CAVEWORM_Lowering ? kWormStateNames[status] : kWormStateNames[0];
}

World::Entity* Zozu::zCaveWormAsset::Create(World::EntityHandleBase* handle, zCaveWormAsset* asset) {
    return World::xOGEntityCreate<zCaveWorm>(handle, asset, "cave worm", WormRecordFault(handle, asset));
}

float zCaveWorm::TongueLengthOf(uint8_t tongueLength) {
    switch (tongueLength) {
    case 0: return 6.5f;
    case 1: return 13.5f;
    case 2: return 20.5f;
    // Marks an unknown code; LoadValuesFromAsset reports it and uses a length of 0.
    default: return -1.0f;
    }
}

zCaveWorm::~zCaveWorm() {
    if (ogModel) ogModel->DeferDestroy();
    ogModel = nullptr;
}

void zCaveWorm::Init(const Zozu::zCaveWormAsset* record) {
    if (record->wormModel.modelPrototypeID.Get() != 0)
        ogModel = World::xOGModel::Create(record->wormModel, World::ModelInstanceArticle::eDontCastShadow, handle);
    InitDevice(record->base, record->EventLinksNew);
    asset = record;
    type = kInteractionType;
    attach.Bind(this, this);
    wormPosition = WormVec(record->wormPosition);
}

void zCaveWorm::SetStatus(int32_t status) {
    if (status == currentStatus) return;
    currentStatus = status;
    zGrabHazardTraceStatus(id, zCaveWormStateName(status));
}

// False for a missing table, a model without the tongue bone or a failed animation setup. Setup
// then marks the worm unusable, and TimeStep does nothing for it.
bool zCaveWorm::FindAnimation() {
    xAnimTable* table = zGrabHazardFindTable(TableList(), asset->AnimationSetID.Get(), "cave worm", id);
    if (!table) return false;
    if (!zHazardModelHasBone(ogModel, kTongueBone)) {
        OSReport("cave worm 0x%016llX: its model has no tongue bone %d; it stays off\n", static_cast<unsigned long long>(id), kTongueBone);
        return false;
    }
    return zGrabHazardSetupAnim(ogModel, static_cast<xEffectAttachIntf*>(&attach), table, "cave worm", id);
}

void zCaveWorm::LoadValuesFromAsset() {
    boskAnimCaveWorm = zAnimPackageFindPackage(asset->BoskCaveWormAnim.Get());
    quibAnimCaveWorm = zAnimPackageFindPackage(asset->QuibCaveWormAnim.Get());
    osricAnimCaveWorm = zAnimPackageFindPackage(asset->OsricCaveWormAnim.Get());
    joryAnimCaveWorm = zAnimPackageFindPackage(asset->JoryCaveWormAnim.Get());
    Alive = asset->Alive != 0;
    CooldownLength = kCooldownTime;
    Strength = kStrength;
    const float length = TongueLengthOf(asset->TongueLength);
    if (length < 0.0f) {
        OSReport("cave worm 0x%016llX: tongue length %u is none of 0, 1 and 2; its tongue has no length\n", static_cast<unsigned long long>(id),
                 static_cast<unsigned>(asset->TongueLength));
    }
    lickLength = length < 0.0f ? 0.0f : length;
    lickLengthLeft = lickLength;
}

void zCaveWorm::SetupModel() {
    wormPosition = WormVec(asset->wormPosition);
    xMat3x3 rotation{};
    xMat3x3Euler(&rotation, asset->wormOrientation.yaw.Get(), asset->wormOrientation.pitch.Get(), asset->wormOrientation.roll.Get());
    const xVec3 scale = WormVec(asset->Scale);
    // The scale is multiplied into the axes, so the matrix is no longer a pure rotation; TimeStep
    // reads the tongue bone through the call that leaves scale out.
    wormMat.right = xVec3Scaled(rotation.right, scale.x);
    wormMat.up = xVec3Scaled(rotation.up, scale.y);
    wormMat.at = xVec3Scaled(rotation.at, scale.z);
    wormMat.pos = wormPosition;
    if (ogModel) {
        *xModelMat(ogModel) = wormMat;
        ogModel->Show();
    }
}

void zCaveWorm::Setup() {
    attach.Bind(this, this);
    firstLoop = 0;
    warn = false;
    CooldownTimeLeft = 0.0f;
    lickLengthLeft = 0.0f;
    forceClosed = false;
    unusable = !FindAnimation();
    LoadValuesFromAsset();
    SetupModel();
    lickMoveSpeed = kLickMoveSpeed;
    SetStatus(unusable ? CAVEWORM_Disabled : CAVEWORM_Ready);
    // A random wait of up to two seconds, so worms set up together need not warn in the same step.
    CooldownTimeLeft = 2.0f * WormRandom();
}

float zCaveWorm::RestAfterLick() const { return CooldownLength + 2.0f * WormRandom(); }

// An upright cylinder around the worm, reaching down from it by the tongue left plus one capture
// radius. With the worm at height 20 and 6.5 of tongue left, it runs from 13.5 less the radius up
// to 20, both ends excluded.
bool zCaveWorm::InColumn(const xVec3& p) const {
    const float dx = p.x - wormPosition.x, dz = p.z - wormPosition.z;
    return dx * dx + dz * dz < kCaptureRadius * kCaptureRadius && wormPosition.y - lickLengthLeft - kCaptureRadius < p.y && p.y < wormPosition.y;
}

// Starts a lick without catching anyone, for a lure or an event; the tongue then runs out and the
// rest follows.
void zCaveWorm::StartLick() {
    SetStatus(CAVEWORM_Licking);
    zEntEvent(this, 0, this, kEventLickStarts, nullptr, FE_NO);
}

void zCaveWorm::TimeStep(float dt) {
    if (!Alive || unusable) return;
    switch (currentStatus) {
    case CAVEWORM_Ready:
    case CAVEWORM_Warning:
        checkForStick(dt);
        if (CooldownTimeLeft > 0.0f) {
            CooldownTimeLeft -= dt;
            if (CooldownTimeLeft <= 0.0f) {
                CooldownTimeLeft = 0.0f;
                lickLengthLeft = lickLength;
                warn = true;
            }
        }
        break;
    case CAVEWORM_Licking: {
        checkForMovement(dt);
        // The lick ends at its first release: a second one in the same step would undo the bite.
        bool released = false;
        for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers && !released; ++i) {
            auto* p = static_cast<zVYRNPlayer*>(globals.players.playerArray[i]);
            if (!p || p->holdingWorm != this) continue;
            const float head = WormFramePosition(p).y + p->GetCapsuleHeight();
            // A head that reaches the worm's height ends the lick in a bite, even if struggling
            // has also used up the strength by this step: Strength is tested afterwards.
            if (lickLength < kWormShortestTongue || currentStatus != CAVEWORM_Licking || head >= wormPosition.y) {
                Release(true);
                released = true;
            }
        }
        if (released) break;
        if (Strength <= 0) {
            Release(false);
            break;
        }
        if (lickLengthLeft > 0.0f) {
            lickLengthLeft -= dt * lickMoveSpeed;
            if (lickLengthLeft <= 0.0f) {
                // Chewing lasts only for a moment: Release sets the worm to recovering right
                // after, so this status shows in the trace but is not met by the next step.
                SetStatus(CAVEWORM_Chewing);
                lickLengthLeft = 0.0f;
                Release(true);
            }
        }
        break;
    }
    case CAVEWORM_Recovering:
        if (CooldownTimeLeft > 0.0f) {
            CooldownTimeLeft -= dt;
            if (CooldownTimeLeft <= 0.0f) {
                CooldownTimeLeft = 0.0f;
                Strength = kStrength;
                SetStatus(CAVEWORM_Ready);
            }
        }
        break;
    default: break;
    }
    if (ogModel) {
        if (firstLoop > 1) xModelUpdate(ogModel, dt);
        if (ogModel->Anim) xAnimPlayEval(ogModel->Anim, &ogModel->visModel);
    }
    // The first step after Setup or Reset has no earlier tip, so it reports no movement. The
    // second stores a tip without a difference, and from the third on tongueTipDelta is the tip's
    // travel since the last step. A difference taken sooner would measure from a stale tip.
    if (firstLoop == 0) {
        firstLoop = 1;
        tongueTipDelta = {0.0f, 0.0f, 0.0f};
        return;
    }
    xMat4x3 tip{};
    if (ogModel) xModelGetBoneMatNoScale(&tip, ogModel, kTongueBone);
    else tip.pos = wormPosition;
    if (firstLoop == 1) firstLoop = 2;
    else tongueTipDelta = xVec3Difference(tip.pos, tongueTip);
    tongueTip = tip.pos;
}

// Takes the players in order and returns at the first thing that starts a lick, so one call
// catches at most one player. The lures, Osric's balloon animals and hearing aid and Jory's bugle,
// are tested before cheat mode and before the held test, and they catch nobody.
void zCaveWorm::checkForStick(float dt) {
    const xVec3& w = wormPosition;
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        auto* p = static_cast<zVYRNPlayer*>(globals.players.playerArray[i]);
        if (!p || zGrabHazardIsHolding(p)) continue;
        if (p->eName == PLAYER_OSRIC) {
            auto* osric = static_cast<zOsricPlayer*>(static_cast<zPlayer*>(p));
            xBase* generator = osric->generator;
            if (xBaseIsA(generator, zVyrnFloatingObjectGenerator::kBaseType)) {
                for (zVyrnFloatingObject& object : static_cast<zVyrnFloatingObjectGenerator*>(generator)->pool) {
                    if (!object.isActive || !object.balloonAnimal || !InColumn(object.rpModel.GetPhysicsPosition())) continue;
                    object.popTimer = 0.0f;
                    StartLick();
                    return;
                }
            }
            const xVec3 at = WormFramePosition(p);
            const float dx = at.x - w.x, dz = at.z - w.z;
            if (osric->hearingAidOn && dx * dx + dz * dz < kHearingAidRange * kHearingAidRange) {
                StartLick();
                return;
            }
        }
        if (p->eName == PLAYER_JORY && static_cast<zJoryPlayer*>(static_cast<zPlayer*>(p))->InBugleRangeXZ(&w)) {
            StartLick();
            return;
        }
        if (p->cheatMode) {
            p->wormLink = 0;
            p->originalWormHeight = 0.0f;
            p->holdingWorm = nullptr;
            continue;
        }
        if (zGrabHazardIsHeld(p)) continue;
        // After a player is let go unbitten, the height left from the catch serves as a grace time
        // in seconds: a value of 3 keeps the player from being caught until the checks have taken
        // 3 seconds off it.
        if (p->wormLink == 0 && p->originalWormHeight > 0.0f) {
            p->originalWormHeight -= dt;
            continue;
        }
        const xVec3 at = zGrabHazardPlayerPos(p);
        const float head = at.y + p->GetCapsuleHeight();
        if (InColumn(at) || InColumn({at.x, head, at.z})) {
            SetStatus(CAVEWORM_Licking);
            p->holdingWorm = this;
            // Stores how far the player is above the tongue's end: worm at 20, tongue 13.5 and
            // player at 8 give 1.5. checkForMovement turns that back into 8, so the catch itself
            // causes no jump in height.
            p->originalWormHeight = lickLengthLeft - (w.y - at.y);
            p->wormLink = -1;
            p->Rumble(4);
            p->interactionManager.StopCurrentInteraction();
            zEntEvent(this, 0, this, kEventLickStarts, nullptr, FE_NO);
            return;
        }
        if (currentStatus != CAVEWORM_Ready) continue;
        const float dx = at.x - w.x, dz = at.z - w.z;
        const float bottom = w.y - lickLength - kWarnRadius;
        const bool under = dx * dx + dz * dz < kWarnRadius * kWarnRadius &&
                           ((bottom < at.y && at.y < w.y) || (bottom < head && head < w.y));
        if (under) {
            if (!inWarnRad) {
                warn = true;
                inWarnRad = true;
            }
            // Works as a countdown that each player outside lowers by one. With two players, one
            // under the worm keeps setting it to 2, so it stays at 1 or more; once both are
            // checked outside it reaches 0 in one step, and the next entry warns again.
            playerInWarnRad = globals.players.numPlayers;
        } else if (playerInWarnRad > 0) {
            --playerInWarnRad;
            if (playerInWarnRad <= 0) inWarnRad = false;
        }
    }
}

void zCaveWorm::checkForMovement(float dt) {
    const xVec3& w = wormPosition;
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        auto* p = static_cast<zVYRNPlayer*>(globals.players.playerArray[i]);
        if (!p || p->holdingWorm != this || p->wormLink != -1) continue;
        xVec3 at = zGrabHazardPlayerPos(p);
        const float step = kDrawInSpeed * dt;
        // The two axes close in separately and land exactly on the worm's: with a step of 0.1, an
        // offset of 0.25 becomes 0.15, then 0.05, then 0.
        for (float xVec3::*axis : {&xVec3::x, &xVec3::z}) {
            const float d = w.*axis - at.*axis;
            if (!(std::fabs(d) > kWormDirectionEpsilon)) continue;
            at.*axis = std::fabs(d) > step ? at.*axis + (d > 0.0f ? step : -step) : w.*axis;
        }
        // The player rises by as much as the tongue shortens. With the worm at 20 and a stored
        // height of 1.5, a tongue of 13.5 gives 8 and a tongue of 10 gives 11.5.
        at.y = w.y - (lickLengthLeft - p->originalWormHeight);
        zGrabHazardPlacePlayer(p, at);
    }
}

void zCaveWorm::Release(bool bite) {
    SetStatus(CAVEWORM_Recovering);
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        auto* p = static_cast<zVYRNPlayer*>(globals.players.playerArray[i]);
        if (!p || p->holdingWorm != this) continue;
        if (bite && p->wormLink == -1) {
            zGrabHazardHurt(p, nullptr, kBite, eHitSourceCAVE_WORM);
            p->Rumble(3);
            p->wormLink = -2;
            zEntEventInternal(p, kEventBite, nullptr, FE_NO);
        } else {
            // A player already bitten, at -2, also comes through here, so a second release would
            // wipe out the bitten state.
            p->wormLink = 0;
        }
    }
    CooldownTimeLeft = RestAfterLick();
}

void zCaveWorm::Reset() {
    // A held player is let go, unbitten, before the worm starts afresh.
    bool holds = false;
    globals.players.ForEach([this, &holds](zPlayer* p) { holds = holds || static_cast<zVYRNPlayer*>(p)->holdingWorm == this; });
    // Has to come before the status and cooldown are set below, since Release overwrites both.
    if (holds) Release(false);
    firstLoop = 0;
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base);
    SetStatus(unusable ? CAVEWORM_Disabled : CAVEWORM_Ready);
    CooldownTimeLeft = 2.0f * WormRandom();
    zGrabHazardRestartAnim(ogModel);
    Strength = kStrength;
    warn = false;
    lickLengthLeft = lickLength;
    Alive = asset->Alive != 0;
}

void zCaveWorm::DebugReset() {
    const World::EntityManager* manager = World::GetEntityManager();
    const auto* record = manager ? static_cast<const Zozu::zCaveWormAsset*>(manager->FindAsset(id)) : nullptr;
    // A record that is gone or faulty leaves the old one in use. The animation is not looked up
    // again, so unusable keeps its value.
    if (record && !WormRecordFault(handle, record)) asset = record;
    linkArray = &asset->EventLinksNew;
    LoadValuesFromAsset();
    SetupModel();
    lickMoveSpeed = kLickMoveSpeed;
    Reset();
    CooldownTimeLeft = 2.0f * WormRandom();
}

void zCaveWorm::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    switch (event) {
    case kEventReset:
        Reset();
        CooldownTimeLeft = 2.0f * WormRandom();
        return;
    case kEventDebugReset: DebugReset(); return;
    case kEventLick: StartLick(); return;
    case kEventWarn:
        warn = true;
        // The flag is raised in any state, but the event and the warning status follow only from
        // ready.
        if (currentStatus == CAVEWORM_Ready) {
            zEntEvent(this, 0, this, kEventWarningStarts, nullptr, FE_NO);
            SetStatus(CAVEWORM_Warning);
        }
        return;
    case kEventEnable:
        if (!unusable) SetStatus(CAVEWORM_Ready);
        forceClosed = false;
        lickLengthLeft = lickLength;
        return;
    case kEventDisable:
        // Release leaves the worm recovering, so the disabled status has to come after it;
        // otherwise TimeStep would count the rest down and make the worm ready again.
        Release(false);
        SetStatus(CAVEWORM_Disabled);
        forceClosed = true;
        return;
    case kEventStruggle:
        // One struggle event costs one point, and only during a lick. TimeStep lets the players go
        // unbitten once none is left, and the end of the rest restores the full strength.
        if (currentStatus == CAVEWORM_Licking) --Strength;
        return;
    default: return;
    }
}

void zCaveWorm::ContextCheckForActivity(zPlayer* p) {
    // The prompt is only for a player this worm has caught, and only while the lick runs, the same
    // time in which struggling counts.
    if (static_cast<zVYRNPlayer*>(p)->holdingWorm != this || currentStatus != CAVEWORM_Licking) return;
    p->actionManager.contextManager.DisplayContextActionText(kShakePrompt, p);
}

zAnimPackage* zCaveWorm::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_OSRIC: return osricAnimCaveWorm;
    case PLAYER_JORY: return joryAnimCaveWorm;
    case PLAYER_BOSK: return boskAnimCaveWorm;
    case PLAYER_QUIB: return quibAnimCaveWorm;
    default: return nullptr;
    }
}
