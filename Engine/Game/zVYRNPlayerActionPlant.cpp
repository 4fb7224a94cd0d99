/*
 * Holds a player in a plant, turns his struggling into events for the plant and lets him drift out
 * on release. The player's holdingPlant ties it together: the entry check needs it, the clips come
 * from it, Move pins the player to its position, and End clears it. Begin must run before Move, as
 * it resets the press count, the release timer and the drift direction. The hold lasts until
 * anReleaseCheck reads a change in the plant or in plantLink, and the release state's user flag
 * then switches Move from holding to drifting.
 */
#include "Engine/Game/zVYRNPlayerActionPlant.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zManEatingPlant.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerActionTrapped.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint16_t kPlantPriority = 1100;
constexpr int kPlantPromptKind = 5;
constexpr float kPlantPromptSwitchTime = 0.1f;
constexpr int kPlantVariation = -1;
// Presses in the decaying count, or shakes in the remote's count, that hurt what holds the player.
constexpr float kStrugglePresses = 3.0f;
constexpr unsigned int kStruggleShakes = 5;

// A uniform number in [-1, 1).
float PlantRandomSigned() { return 2.0f * static_cast<float>(static_cast<double>(xrand_GenRandInt32()) / 4294967296.0) - 1.0f; }

void SetAnimSpeed(zPlayer* p, float speed) {
    xAnimPlay* play = p->ogModel ? p->ogModel->Anim : nullptr;
    if (play && play->NumSingle > 0) play->Single[0].CurrentSpeed = speed;
}

} // namespace

// The count loses one per second and gains one per press, and must exceed 3. Presses 0.2 seconds
// apart give 1, 1.8, 2.6 and 3.4, so the fourth succeeds; from zero, four presses must fall within
// less than a second. The decay comes before the press, so a new press counts in full. Both
// buttons in one frame count once. Shakes need at least six, and with no input only the remaining
// count is tested.
bool zPlayerHeldStruggle(float& buttonsMashed, zPlayerInput* input, float dt) {
    if (buttonsMashed > 0.0f) buttonsMashed = std::max(buttonsMashed - dt, 0.0f);
    if (!input) return buttonsMashed > kStrugglePresses;
    if (input->Pressed(zPlayerInputNS::GAMEACTION_NAVIGATION, false, true) || input->Pressed(zPlayerInputNS::GAMEACTION_ACTIVITY, false, true))
        buttonsMashed += 1.0f;
    return buttonsMashed > kStrugglePresses || input->GetShakeCount(Zozu::ePad_Primary) > kStruggleShakes;
}

zPlayerPlant* zPlayerPlant::PlantOf(const xAnimSingle* single) {
    zVYRNPlayerAction* a = SourceVYRNAction(single);
    return a && a->GetID() == zVYRNActionID::Plant ? static_cast<zPlayerPlant*>(a) : nullptr;
}

void zPlayerPlant::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                      uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Plant01", anPlantCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerPlant::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t endMode, uint32_t userFlags) {
        NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zPlantBeforeEnter, nullptr, nullptr, nullptr, 0);
    };
    add("Plant01", AnimState_EndTransition, 0);
    add("PlantIdle01", AnimState_EndLoop, 0);
    // Move recognises the release by this flag, not by the state's name.
    add("PlantRelease01", AnimState_EndTransition, kReleaseFlag);
}

void zPlayerPlant::AddInternalTransitions(xAnimTable* table) {
    struct Row {
        const char* from;
        const char* to;
        xAnimTransitionCB check;
        uint32_t flags;
    };
    // "Plant01" has its own way to the release, so a player let go early need not pass through the
    // hold loop.
    const Row rows[] = {
        {"Plant01", "PlantIdle01", nullptr, AnimTran_Default},
        {"Plant01", "PlantRelease01", anReleaseCheck, 0},
        {"PlantIdle01", "PlantRelease01", anReleaseCheck, 0},
    };
    for (const Row& r : rows)
        xAnimTableNewTransition(table, r.from, r.to, r.check, nullptr, nullptr, r.flags, 0, 0.0f, 0.0f, kPlantPriority, 0, kActionStandardBlend,
                                nullptr);
}

void zPlayerPlant::AddActionTransitions(xAnimTable* table) {
    for (uint32_t id : {zCommonActionID::Fall, zCommonActionID::Idle, zCommonActionID::Walk, zCommonActionID::Run})
        manager->AddDefaultTransitionsTo(id, table, "PlantRelease01");
    // The hold loop never takes an end transition: a character that dies in the plant leaves it
    // through the release.
    AddActionTransition(table, "PlantIdle01", "Faint01", zPlayerTrapped::anFaintCheck, nullptr, ActionChange, kActionStandardPriority,
                        kActionStandardBlend, AnimTran_Default, 0);
}

void zPlayerPlant::Begin() {
    zVYRNPlayer* p = Player();
    if (p->frame) p->frame->vel.x = p->frame->vel.z = 0.0f;
    p->zPlayerFlags = (p->zPlayerFlags | kPlayerFlagNoSlopeGravity) & ~kPlayerFlagFloorReady;
    buttonsMashed = 0.0f;
    // The timer is only armed here; Move counts it down once the release state plays.
    releaseDriftTime = kReleaseTime;
    const float a = PlantRandomSigned();
    const float b = PlantRandomSigned();
    const float length = std::sqrt(a * a + b * b);
    // Scales the random pair to length 1, so the drift speed does not depend on the draw: a = 0.3
    // and b = 0.4 give (0.8, 0.6). A draw of two zeros would divide by zero and takes a fixed
    // direction instead.
    releaseDrift = length > 0.0f ? xVec2{b / length, a / length} : xVec2{0.0f, 1.0f};
    masher.Setup(p, kPlantPromptKind, kPlantPromptSwitchTime, true);
}

void zPlayerPlant::End() {
    zVYRNPlayer* p = Player();
    // While this stays set, anPlantCheck can pass again as soon as plantLink is -1.
    p->holdingPlant = nullptr;
    p->ShowPlayer();
    p->zPlayerFlags = (p->zPlayerFlags & ~kPlayerFlagNoSlopeGravity) | kPlayerFlagFloorReady;
    p->currentHitType = eHitType_None;
    p->fallingTime = 0.0f;
}

void zPlayerPlant::Move(xScene*, float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    const xAnimState* state = p->CurrentAnimState();
    const bool releasing = state && (state->UserFlags & kReleaseFlag);
    if (zManEatingPlant* plant = p->holdingPlant) {
        // The player is pinned only while held; doing so during the release would work against the
        // drift.
        if (!releasing && p->pCharacterProxy)
            p->pCharacterProxy->setPosition({plant->plantPosition.x, plant->plantPosition.y, plant->plantPosition.z});
        // The struggle is tested first so that the count goes on decaying and taking presses even
        // when Strength is 0.
        if (zPlayerHeldStruggle(buttonsMashed, p->playerInput, dt) && plant->Strength > 0) {
            zEntEvent(p, 0, plant, zManEatingPlant::kEventStruggle, nullptr, FE_NO);
            // The next event has to be earned with a fresh count.
            buttonsMashed = 0.0f;
        }
    }
    if (releasing && releaseDriftTime > 0.0f) {
        releaseDriftTime -= dt;
        // The clip stands still until kDriftTime is left, then plays while the player drifts. The
        // timer is lowered before this test, so a long frame that takes it below zero still
        // reaches the second branch and restarts the clip.
        if (releaseDriftTime >= kDriftTime) {
            SetAnimSpeed(p, 0.0f);
        } else {
            SetAnimSpeed(p, 1.0f);
            p->ShowPlayer();
            const xVec3 step{dt * kDriftSpeed * releaseDrift.x, 0.0f, dt * kDriftSpeed * releaseDrift.y};
            if (frame) frame->mat.pos = xVec3Sum(frame->mat.pos, step);
            // The model gets the same step as the frame, which keeps the two together.
            if (p->ogModel) xModelMat(p->ogModel)->pos = xVec3Sum(xModelMat(p->ogModel)->pos, step);
        }
    }
    if (!releasing) masher.UpdateAndRender(dt);
}

uint32_t zPlayerPlant::anPlantCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    if (!a || !a->IsEnabled()) return false;
    const zVYRNPlayer* p = a->Player();
    // Entry needs plantLink at -1, the very value that blocks the release while a plant is held,
    // so the link has to change before the player can get out.
    return p->eName != PLAYER_QUIB && p->plantLink == -1 && p->holdingPlant != nullptr;
}

uint32_t zPlayerPlant::anReleaseCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerPlant* a = PlantOf(single);
    if (!a) return false;
    const zVYRNPlayer* p = a->Player();
    const zManEatingPlant* plant = p->holdingPlant;
    // The order matters: a lost plant releases at once, whatever the link says. With a plant, -1
    // holds even at Strength 0, 0 or more releases, and a value such as -2 releases only through
    // the plant's status or Strength.
    if (!plant) return true;
    if (p->plantLink == -1) return false;
    if (plant->currentStatus == PLANT_Ready || plant->currentStatus == PLANT_Releasing || plant->Strength == 0) return true;
    return p->plantLink >= 0;
}

// The object must be cast back to the interface type it was handed over as before going down to
// the player, or the address could be wrong. Without a plant or package the state keeps its data.
void zPlantBeforeEnter(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    zAnimPackage* package = p->holdingPlant ? p->holdingPlant->GetAnimPackage(p->eName) : nullptr;
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kPlantVariation), 0);
}
