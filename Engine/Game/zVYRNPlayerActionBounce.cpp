/*
 * Adds two throw actions to the player's animation table and runs them. An entry check on the
 * destination state picks the device, the state's before-enter callback swaps in the device's
 * animation, and Begin turns a height into a first speed and a time to the top. From then on
 * BeginUpdate advances the clock, and Move asks for the speed that puts the character on the
 * parabola at that time. Begin relies on what came before it: the springboard needs the bird its
 * entry check stored, the balloon bounce needs the player's hbb. The time to the top also decides
 * when fall time gathers and when the fall and landing exits open.
 */
#include "Engine/Game/zVYRNPlayerActionBounce.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHouseBalloonBounce.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zQuibSpringboard.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Movement category 4 (airborne); the stick does not turn the body.
constexpr uint32_t kBounceStateFlags = 0x24;
constexpr uint32_t kFrameVelSet = 0x4;
// Squared length under which a push counts as having no direction. It is left unscaled then, so
// nothing is divided by a length near zero.
constexpr float kBounceNoDirectionSq = 1e-7f;
// Both random components must exceed this in size, which keeps the length they are later divided
// by above zero.
constexpr float kBounceNoRandom = 0.00001f;
constexpr int kBounceVariation = -1;
// The springboard's bounce kinds that quibReady holds once armed.
constexpr int kSpringboardBigBounce = 2;

using namespace zVYRNBounce;

// The device of the last listed bird that serves as a springboard, and that bird.
zQuibSpringboard* ListedSpringboard(zQuibPlayer** bird) {
    // The loop has no early exit, so a later bird replaces an earlier one. When none has a
    // springboard the result is null and the caller's bird pointer is left as it was, so test the
    // result before using the bird.
    zQuibSpringboard* device = nullptr;
    globals.players.ForEach([&](zPlayer* p) {
        if (p->eName != PLAYER_QUIB) return;
        auto* q = static_cast<zQuibPlayer*>(p);
        if (!q->sbLink) return;
        device = q->sbLink;
        if (bird) *bird = q;
    });
    return device;
}

// A uniform number in [-1, 1).
float BounceRandomSigned() { return 2.0f * static_cast<float>(static_cast<double>(xrand_GenRandInt32()) / 4294967296.0) - 1.0f; }

// Prefers the frame's position because Move measures the parabola against frame->mat.pos.y. The
// entity's position serves only when there is no frame.
float BouncerHeight(const zPlayer* p) { return p->frame ? p->frame->mat.pos.y : p->Position().y; }

// Without a device, or when the device has no package for this character, the state is not touched
// and keeps the animation it has.
void SetRawDataFrom(zInteractionVYRN* device, xAnimState* state, zPlayer* p) {
    zAnimPackage* package = device ? device->GetAnimPackage(p->eName) : nullptr;
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kBounceVariation), 0);
}

// Exits both bounces share, open from every state the pattern matches. The ledge is added
// separately because it passes DefaultAction and its own arguments, while the others take the
// standard ones.
void AddBounceExits(zPlayerActionManager* manager, xAnimTable* table, const char* states) {
    manager->AddTransitionsTo(zCommonActionID::Ledge, table, states, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                              zPlayerAction::DefaultAction);
    for (uint32_t id : {zVYRNActionID::Trapped, zVYRNActionID::Swim, zVYRNActionID::Slide, zVYRNActionID::SinkingSurface,
                        zVYRNActionID::LeverLaunch})
        manager->AddStandardTransitionsTo(id, table, states);
}

} // namespace

// A negative height would make both square roots in Begin NaN. With a bounce height of 3 and the
// boy 4 above the bird, the height is -1, so he gets 0: no speed and a top reached at once.
float zPlayerQuibSpringboard::BoyBounceHeight(float height) {
    if (height >= 0.0f) return height;
    OSReport("springboard: the boy starts %g above the bounce height; no bounce\n", static_cast<double>(-height));
    return 0.0f;
}

// The caller's check and callback are passed on beside anVyrnJumpCheck. Its priority, blend time
// and flags are ignored in favour of the standard values.
void zPlayerQuibSpringboard::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                                uint16_t, float, uint32_t, uint32_t, SpecialActions) {
    AddActionTransition(table, fromState, "qubSprBoStartIdle01", anVyrnJumpCheck, check, callback, kActionStandardPriority,
                        kActionStandardBlend, 0, 0);
}

// Passes false to checkPlayer where anVyrnJumpCheck passes true, because this only offers the
// action and must not arm a bounce. If the manager has no free presence to give, nothing is
// offered.
void zPlayerQuibSpringboard::ContextCheckForPresence() {
    zQuibSpringboard* device = ListedSpringboard(nullptr);
    if (!device || player->eName == PLAYER_QUIB || !device->checkPlayer(player, false)) return;
    if (zVyrnContextAction* offer = manager->contextManager.GetFreePresence(player)) {
        offer->volumeType = 0;
        offer->uniqueActionId = static_cast<uint8_t>(GetContextID());
    }
}

void zPlayerQuibSpringboard::AddStates(xAnimTable* table) {
    for (auto [name, endMode] : {std::pair{"qubSprBoStartIdle01", AnimState_EndTransition}, std::pair{"qubSprBoCycleIdle01", AnimState_EndLoop}})
        NewState(table, name, endMode, kBounceStateFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zQuibSpringBoardBeforeEnter, nullptr, nullptr,
                 nullptr, 0);
}

void zPlayerQuibSpringboard::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalTransition(table, "qubSprBoStartIdle01", "qubSprBoCycleIdle01", nullptr, nullptr, AnimTran_Default);
}

// The wildcard lets both the start and the cycle state leave, so a short throw can end before the
// start animation has finished. The fall exit needs the player unsupported, the landing exit needs
// support.
void zPlayerQuibSpringboard::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "qubSprBo*", "FallIdle01", anApexCheck, nullptr, ActionChange, kActionStandardPriority, kActionStandardBlend, 0,
                        0);
    AddActionTransition(table, "qubSprBo*", "LandIdle01", anVYRNLandCheck, nullptr, ActionChange, kActionStandardPriority,
                        kActionStandardBlend, 0, 0);
    AddBounceExits(manager, table, "qubSprBo*");
}

void zPlayerQuibSpringboard::Begin() {
    zVYRNPlayer* p = Player();
    xEntFrame* frame = p->frame;
    time = 0.0f;
    // Both heights are taken before any movement. Without a bird the two are equal, so the height
    // difference used below is 0.
    y = BouncerHeight(p);
    // The entry check found the bird and its springboard.
    zQuibSpringboard* device = quib ? quib->sbLink : nullptr;
    quibHeight = quib ? BouncerHeight(quib) : y;
    const bool bigShot = device && device->quibReady == kSpringboardBigBounce;

    const Zozu::zQuibSpringboardAsset* asset = device ? device->asset : nullptr;
    const zDirection* marker = asset ? zDirectionOf(zSceneFindObject(asset->joryTargetDir)) : nullptr;
    constantBoost = true;
    xVec3 v{0.0f, 0.0f, 0.0f};
    // A forced target gives the plain offset from the player to the marker, neither normalized nor
    // scaled by influence. Clearing constantBoost keeps Move from adding a push of its own.
    if (marker && asset->ForceTargetPos) {
        v = xVec3Difference(*marker->GetLocation(), frame ? frame->mat.pos : p->Position());
        constantBoost = false;
    } else if (marker) {
        marker->GetDirection(&v);
    }
    direction = {v.x, v.z};
    // Only x and z count, so a marker that points partly upward still gives a full horizontal
    // push. For example (3, 4) has length 5 and becomes (0.6, 0.8), and an influence of 5 makes it
    // (3, 4). Without an asset the influence is 0 and so is the push.
    if (constantBoost) {
        const float lengthSq = direction.x * direction.x + direction.y * direction.y;
        if (lengthSq >= kBounceNoDirectionSq) {
            const float scale = 1.0f / std::sqrt(lengthSq);
            direction = {direction.x * scale, direction.y * scale};
        }
        const float influence = asset ? static_cast<float>(asset->influence) : 0.0f;
        direction = {direction.x * influence, direction.y * influence};
    }

    if (!device || p->eName == PLAYER_QUIB || !frame) return;
    float h = kHopHeight;
    if (p->eName == PLAYER_JORY) {
        frame->vel.x = direction.x;
        frame->vel.z = direction.y;
        frame->mode |= kFrameVelSet;
        // The device's height counts from the bird, the parabola from the boy's start, so the
        // difference is taken off. With a height of 6 and the boy 1.5 above the bird, h is 4.5 and
        // the top is still 6 above the bird.
        h = BoyBounceHeight((bigShot ? device->bigBounceHeight : device->bounceHeight) - (y - quibHeight));
    } else {
        // Draws again until neither component is close to zero, so the division by the length
        // below is sound.
        do {
            frame->vel.x = BounceRandomSigned();
            frame->vel.z = BounceRandomSigned();
        } while (std::fabs(frame->vel.x) <= kBounceNoRandom || std::fabs(frame->vel.z) <= kBounceNoRandom);
        // Scales the whole vector, including whatever vel.y holds, to length kHopSpeed and
        // reverses it. With vel.y at 0, a draw of (0.6, 0.8) becomes (-3, -4).
        frame->vel = xVec3Scaled(frame->vel, -kHopSpeed / frame->vel.length());
        frame->mode |= kFrameDvel;
        frame->drot.angle = std::numbers::pi_v<float>;
        frame->mode |= kFrameDrot;
    }
    // Speed and time come from the same h, so the parabola peaks exactly at JUMPQSB_TIME_TOTAL.
    // The hop's h of 2 gives about 10.58 units per second and 0.378 seconds.
    JUMPQSB_VELOCITY = std::sqrt(kTwoGravity * h);
    JUMPQSB_TIME_TOTAL = std::sqrt(2.0f * h / kGravity);
    // Gives the physics proxy the same velocity as the frame. The throw's vertical speed is not
    // part of it, since Move supplies that each frame.
    if (p->pCharacterProxy) p->pCharacterProxy->setLinearVelocity({frame->vel.x, frame->vel.y, frame->vel.z});
}

void zPlayerQuibSpringboard::Move(xScene* scene, float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    zPlayerInput* input = p->playerInput;
    // A big bounce needs jump let go during one bounce and held at the next landing.
    if (p->eName == PLAYER_JORY && quib && quib->sbLink && input && !input->On(zPlayerInputNS::GAMEACTION_JUMP, false, true))
        quib->sbLink->canBigBounce = true;
    p->HandleControl(dt);
    if (!frame) return;
    xVec3 v{0.0f, 0.0f, 0.0f};
    // Works from the actual height, not from the last speed, so errors do not add up. In a hop
    // from y = 0 with dt 0.02, the character at 0.757 and due at 0.918 when time is 0.1 gets about
    // 8.06. A dt of 0 leaves the speed at 0 instead of dividing by it.
    if (dt > 0.0f) v.y = (y + JUMPQSB_VELOCITY * time - kHalfGravity * time * time - frame->mat.pos.y) / dt;
    if (constantBoost) {
        v.x = direction.x * dt;
        v.z = direction.y * dt;
    }
    p->ImpartMomentumlessVelocity(v);
    p->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    p->HandleMovement(scene, dt, frame);
}

void zPlayerQuibSpringboard::BeginUpdate(float dt) {
    // The clock moves only here, so Move, UpdateFall and the transition checks that run before the
    // next BeginUpdate all use the same time.
    time += dt;
    player->DefaultBeginUpdate(dt);
}

void zPlayerQuibSpringboard::UpdateFall(float dt) {
    // Holding the fall time at 0 during the rise makes the fall delay count from the top, not from
    // the take-off.
    if (time < JUMPQSB_TIME_TOTAL) player->fallingTime = 0.0f;
    else player->DefaultUpdateFall(dt);
}

// Besides testing, this stores the bird in the action, and Begin reads it from there. The id is
// compared before the cast because the destination may belong to another action. checkPlayer comes
// last, so a bounce is armed only when every other condition holds.
uint32_t zPlayerQuibSpringboard::anVyrnJumpCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    if (!a || !a->IsEnabled() || a->GetID() != zVYRNActionID::QuibSpringboard) return false;
    auto* springboard = static_cast<zPlayerQuibSpringboard*>(a);
    zQuibSpringboard* device = ListedSpringboard(&springboard->quib);
    return device && a->player->eName != PLAYER_QUIB && device->checkPlayer(a->player, true);
}

// Reads the action from the source state, since the destination, the fall state, is not the
// bounce's own.
uint32_t zPlayerQuibSpringboard::anApexCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = SourceVYRNAction(single);
    if (!a || !a->IsEnabled() || a->GetID() != zVYRNActionID::QuibSpringboard) return false;
    const auto* springboard = static_cast<const zPlayerQuibSpringboard*>(a);
    return !(a->player->zPlayerFlags & kPlayerFlagGroundSupport) && springboard->time >= springboard->JUMPQSB_TIME_TOTAL;
}

void zQuibSpringBoardBeforeEnter(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    SetRawDataFrom(ListedSpringboard(nullptr), state, static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
}

int zPlayerHouseBalloonBounce::GetType() { return zHouseBalloonBounce::kInteractionType; }

// Height of the parabola t seconds after Begin. At JUMPHBB_TIME_TOTAL it is impactPos.y plus the
// bounce height: for a height of 3, the speed is about 12.95, the time 0.463 and the result 3
// above the base.
float zPlayerHouseBalloonBounce::Height(float t) const { return impactPos.y + JUMPHBB_VELOCITY * t - kHalfGravity * t * t; }

void zPlayerHouseBalloonBounce::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check,
                                                   xAnimTransitionCB callback, uint16_t, float, uint32_t, uint32_t, SpecialActions) {
    AddActionTransition(table, fromState, "houseBounceStartIdle01", anHBBCheck, check, callback, kActionStandardPriority, kActionStandardBlend,
                        0, 0);
}

void zPlayerHouseBalloonBounce::AddStates(xAnimTable* table) {
    for (auto [name, endMode] : {std::pair{"houseBounceStartIdle01", AnimState_EndTransition}, std::pair{"houseBounceCycleIdle01", AnimState_EndLoop},
                                 std::pair{"houseBounceApexIdle", AnimState_EndTransition}})
        NewState(table, name, endMode, kBounceStateFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zPlayerHouseBalloonBounceBeforeEnter, nullptr,
                 nullptr, nullptr, 0);
}

// The timed check leaves only the cycle state, so a start animation still playing at that moment
// goes through the cycle first. The early check leaves either state, because a ceiling can be hit
// at once.
void zPlayerHouseBalloonBounce::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalTransition(table, "houseBounceStartIdle01", "houseBounceCycleIdle01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalTransition(table, "houseBounceCycleIdle01", "houseBounceApexIdle", anApexCheck, nullptr, 0);
    zPlayerActionNewInternalTransition(table, "houseBounceStartIdle01 houseBounceCycleIdle01", "houseBounceApexIdle", anEarlyApexCheck, nullptr,
                                       0);
}

void zPlayerHouseBalloonBounce::AddActionTransitions(xAnimTable* table) {
    // No check is given: AnimTran_Default lets the apex animation play before the fall state
    // follows. A landing can still cut in from any bounce state.
    AddActionTransition(table, "houseBounceApexIdle", "FallIdle01", nullptr, nullptr, ActionChange, kActionStandardPriority,
                        kActionStandardBlend, AnimTran_Default, 0);
    AddActionTransition(table, "houseBounce*", "LandIdle01", anVYRNLandCheck, nullptr, ActionChange, kActionStandardPriority,
                        kActionStandardBlend, 0, 0);
    AddBounceExits(manager, table, "houseBounce*");
}

void zPlayerHouseBalloonBounce::Begin() {
    zVYRNPlayerInterAction::Begin();
    zVYRNPlayer* p = Player();
    // Without a balloon, the clock, base and speeds keep their former values.
    if (!p->hbb) return;
    time = 0.0f;
    impactPos = p->frame ? p->frame->mat.pos : p->Position();
    hackPrevYVel = 0.0f;
    earlyApex = false;
    float h = p->hbb->asset ? static_cast<float>(p->hbb->asset->BounceHeight) : 0.0f;
    // The button is read once, here. Pressing or releasing it later does not change the height: a
    // balloon of 4 gives 6 or 4 for the whole bounce.
    if (p->playerInput && p->playerInput->On(zPlayerInputNS::GAMEACTION_NAVIGATION, false, true)) h += kNavigationBoost;
    // Written as a negated comparison so that NaN is caught along with negative heights before the
    // square roots.
    if (!(h >= 0.0f)) {
        OSReport("house balloon 0x%016llX: bounce height %g; no bounce\n", static_cast<unsigned long long>(p->hbb->id), static_cast<double>(h));
        h = 0.0f;
    }
    JUMPHBB_VELOCITY = std::sqrt(kTwoGravity * h);
    JUMPHBB_TIME_TOTAL = std::sqrt(2.0f * h / kGravity);
}

void zPlayerHouseBalloonBounce::End() {
    zVYRNPlayerInterAction::End();
    zVYRNPlayer* p = Player();
    // Cleared after the base class has let go of the device. With hbb null, anHBBCheck refuses
    // until hbb is set again.
    p->hbb = nullptr;
    p->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    // Move hands its vertical speed over without momentum, so it is added here for the character
    // to carry on with. After an early top it is 0, and none of the blocked rise comes back.
    if (p->frame) p->frame->vel.y += hackPrevYVel;
}

void zPlayerHouseBalloonBounce::Move(xScene* scene, float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    p->HandleControl(dt);
    if (!frame) return;
    // A ceiling that holds the character below last frame's height ends the rise.
    if (time < JUMPHBB_TIME_TOTAL && Height(time - dt) - frame->mat.pos.y > kHeldBelow) {
        // Height(time - dt) is where the last step aimed. Aimed at 5.0 but found at 4.85, the
        // character is 0.15 short, more than kHeldBelow allows. The flag stays set until the next
        // Begin, so the parabola stops steering and HandleMovement alone moves the character.
        earlyApex = true;
        hackPrevYVel = 0.0f;
    }
    if (!earlyApex && dt > 0.0f) {
        const float vy = (Height(time) - frame->mat.pos.y) / dt;
        hackPrevYVel = vy;
        p->ImpartMomentumlessVelocity({0.0f, vy, 0.0f});
        p->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    }
    p->HandleMovement(scene, dt, frame);
}

void zPlayerHouseBalloonBounce::BeginUpdate(float dt) {
    time += dt;
    player->DefaultBeginUpdate(dt);
}

void zPlayerHouseBalloonBounce::UpdateFall(float dt) {
    // An early top lets fall time gather at once, although the time to the top has not run out.
    if (time < JUMPHBB_TIME_TOTAL && !earlyApex) player->fallingTime = 0.0f;
    else player->DefaultUpdateFall(dt);
}

void zPlayerHouseBalloonBounce::EndUpdate(float dt) {
    // The default step runs first, so that any supported position it stores is replaced by the
    // bounce's base.
    player->DefaultEndUpdate(dt);
    Player()->lastSupportedPos = impactPos;
}

uint32_t zPlayerHouseBalloonBounce::anHBBCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    if (!a || !a->IsEnabled()) return false;
    // No id test is needed, as only members of the base classes are read. hbb stays set during the
    // bounce, so the test of the current action is what keeps it from restarting itself.
    const zVYRNPlayer* p = a->Player();
    return p->ignoreInputThisFrame == 0 && p->hbb && p->eName != PLAYER_QUIB &&
           a->manager->GetCurrentActionID() != zVYRNActionID::HouseBalloonBounce;
}

uint32_t zPlayerHouseBalloonBounce::anApexCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = SourceVYRNAction(single);
    if (!a || !a->IsEnabled() || a->GetID() != zVYRNActionID::HouseBalloonBounce) return false;
    const auto* bounce = static_cast<const zPlayerHouseBalloonBounce*>(a);
    // Starting half the apex animation early puts its middle at the top when it plays in real
    // time. With 0.46 seconds to the top and a 0.4 second animation, the change comes at 0.26.
    // Without animation data the lead is 0.
    const xAnimFile* apex = transition && transition->Dest ? transition->Dest->Data : nullptr;
    const float halfApex = apex ? 0.5f * apex->Duration : 0.0f;
    return !(a->player->zPlayerFlags & kPlayerFlagGroundSupport) && bounce->time >= bounce->JUMPHBB_TIME_TOTAL - halfApex;
}

uint32_t zPlayerHouseBalloonBounce::anEarlyApexCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = SourceVYRNAction(single);
    // Neither time nor ground support matters here: the flag Move sets is enough.
    return a && a->IsEnabled() && a->GetID() == zVYRNActionID::HouseBalloonBounce && static_cast<zPlayerHouseBalloonBounce*>(a)->earlyApex;
}

void zPlayerHouseBalloonBounceBeforeEnter(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    // Uses the balloon the player landed on, which is still set here because only End clears it in
    // this action.
    SetRawDataFrom(p->hbb, state, p);
}
