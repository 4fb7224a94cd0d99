/*
 * Drives the dog's sniffing and digging as one action over nine animation states. Transition tests
 * read the stick, the sniff area's box and the context action to move him between standing,
 * moving, digging and leaving, while Move steers him by the user flags of the playing state. The
 * tests and callbacks are static, so they first find their action through the transition. The link
 * to the sniff area, held on the dog, supplies the clips and the bounds, and End clears it. Begin
 * fills the dig count, which the test that ends the digging runs down.
 */
#include "Engine/Game/zBoskPlayerSniff.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zSniff.h"
#include "Engine/Game/zVYRNContextActionGesture.h"

namespace {

constexpr const char* kSniffBeginState = "SniffBegin01";
constexpr const char* kSniffIdleState = "SniffIdle01";
constexpr const char* kSniffMoveState = "Sniff01";
constexpr const char* kSniffEndState = "SniffEnd01";
constexpr const char* kSniffMoveStartState = "SniffMoveStart01";
constexpr const char* kSniffMoveStopState = "SniffMoveStop01";
constexpr const char* kDigBeginState = "DigBegin01";
constexpr const char* kDigState = "Dig01";
constexpr const char* kDigEndState = "DigEnd01";

// User flags: the moving sniff and the standing sniff, whose side variations and steering the
// hooks and the control read; the digging states, in which he is not steered.
constexpr uint32_t kSniffMovingFlags = 0x4010;
constexpr uint32_t kSniffStandingFlag = 0x8000;
constexpr uint32_t kSniffDigFlag = 0x10000;
// One bit of kSniffMovingFlags, enough for zSniffBE to tell the moving sniff from the other
// states.
constexpr uint32_t kSniffMovingFlag = 0x4000;
// The sniff's own transitions win over the ways out into other actions; the digs do not.
constexpr uint16_t kSniffInternalPriority = 1100;
// The package's clip for a state, not one of its side variations.
constexpr int kSniffAnyVariation = -1;

// Both the ID and the inter-action test must pass before the cast; any other action, or null,
// gives null, and the tests below then answer false.
zBoskPlayerSniff* SniffOf(zVYRNPlayerAction* a) {
    return a && a->GetID() == zBoskPlayerNS::kActionSniff && a->AsInterAction() ? static_cast<zBoskPlayerSniff*>(a) : nullptr;
}

// Each test asks the sniff of the transition's source state, or of its destination when it is
// entered.
zBoskPlayerSniff* SniffTesting(const xAnimTransition* transition, const xAnimSingle* single) {
    // The source is asked first because it is the action now running; the destination serves when
    // he comes from another action, whose state is no sniff.
    if (zBoskPlayerSniff* source = SniffOf(zVYRNPlayerAction::SourceVYRNAction(single))) return source;
    return SniffOf(zVYRNPlayerAction::DestinationVYRNAction(transition));
}

// There is no dead zone here: any component other than exactly zero counts as moved. Without an
// input object the stick counts as still, so a moving sniff comes to a stop.
bool SniffStickMoved(const zBoskPlayerSniff* a) {
    zPlayerInput* input = a->player->playerInput;
    if (!input) return false;
    const xVec2 stick = input->GetStickDir(0, zPlayerInputNS::PADTYPE_GAME);
    return stick.x != 0.0f || stick.y != 0.0f;
}

zSniff* SniffAreaOf(zPlayer* p) { return p && p->eName == PLAYER_BOSK ? static_cast<zBoskPlayer*>(p)->sniffSet : nullptr; }

zPlayer* SniffHookPlayer(void* object) {
    // The animation player hands its owner over as the effect interface of the player's entity.
    return static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object));
}

} // namespace

uint32_t zBoskPlayerSniff::GetID() { return zBoskPlayerNS::kActionSniff; }

int zBoskPlayerSniff::GetType() { return zSniff::kInteractionType; }

zSniff* zBoskPlayerSniff::Area() const { return SniffAreaOf(player); }

void zBoskPlayerSniff::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                          uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, kSniffBeginState, anStartInteractionCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zBoskPlayerSniff::AddStates(xAnimTable* table) {
    struct Row {
        const char* name;
        uint32_t endMode, userFlags;
        xAnimStateCB hook;
    };
    // All three digging states carry the dig flag, so steering stays off from the first dig
    // animation to the last. Dig01 repeats into itself, and the count in anDigEndCheck decides
    // when it is left.
    static constexpr Row kRows[] = {
        {kSniffBeginState, AnimState_EndTransition, 0, zSniffBE},
        {kSniffIdleState, AnimState_EndLoop, kSniffStandingFlag, zSniffBE},
        {kSniffMoveState, AnimState_EndLoop, kSniffMovingFlags, zSniffBE},
        {kSniffEndState, AnimState_EndTransition, 0, zSniffBE},
        {kSniffMoveStartState, AnimState_EndTransition, 0, zSniffBE},
        {kSniffMoveStopState, AnimState_EndTransition, 0, zSniffBE},
        {kDigBeginState, AnimState_EndTransition, kSniffDigFlag, zDigBE},
        {kDigState, AnimState_EndTranToSelf, kSniffDigFlag, zDigBE},
        {kDigEndState, AnimState_EndTransition, kSniffDigFlag, zDigBE},
    };
    for (const Row& r : kRows)
        NewState(table, r.name, r.endMode, r.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, r.hook, nullptr, nullptr, nullptr, 0);
}

void zBoskPlayerSniff::AddInternalTransitions(xAnimTable* table) {
    struct Row {
        const char* from;
        const char* to;
        xAnimTransitionCB check;    ///< none: taken when the source's animation ends
        xAnimTransitionCB callback;
        bool atEnd;
        uint16_t priority;
    };
    // Rows marked atEnd wait for the source's animation to finish; the others can cut it short.
    // Leaving the area is tested only from the standing and the moving sniff, so a dig, or a start
    // or stop of movement, plays through first. A finished dig goes back through SniffBegin01 and
    // on to the standing sniff, where the area is tested again.
    static constexpr Row kRows[] = {
        {kSniffBeginState, kSniffIdleState, nullptr, nullptr, true, kSniffInternalPriority},
        {kSniffMoveStartState, kSniffMoveState, nullptr, nullptr, true, kSniffInternalPriority},
        {kSniffMoveStopState, kSniffIdleState, nullptr, nullptr, true, kSniffInternalPriority},
        {kSniffIdleState, kSniffMoveStartState, anSniff, nullptr, false, kSniffInternalPriority},
        {kSniffMoveState, kSniffMoveStopState, anSniffIdle, nullptr, false, kSniffInternalPriority},
        {kSniffIdleState, kSniffEndState, anSniffEnd, nullptr, false, kSniffInternalPriority},
        {kSniffMoveState, kSniffEndState, anSniffEnd, nullptr, false, kSniffInternalPriority},
        {"SniffIdle01 Sniff01 SniffMove*", kDigBeginState, anDigBeginCheck, anDigBeginCB, false, kActionStandardPriority},
        {kDigBeginState, kDigState, nullptr, nullptr, true, kActionStandardPriority},
        {kDigState, kDigState, nullptr, nullptr, true, kActionStandardPriority},
        {kDigState, kDigEndState, anDigEndCheck, nullptr, true, kActionStandardPriority},
        {kDigEndState, kSniffBeginState, nullptr, nullptr, true, kActionStandardPriority},
    };
    for (const Row& r : kRows)
        xAnimTableNewTransition(table, r.from, r.to, nullptr, r.check, r.callback, r.atEnd ? AnimTran_Default : 0, 0, 0.0f, 0.0f, r.priority, 0,
                                kActionStandardBlend, nullptr);
}

void zBoskPlayerSniff::AddActionTransitions(xAnimTable* table) {
    // The patterns take in every sniffing and digging state, so a hit, water or a crawl space can
    // interrupt a dig as well as a sniff.
    for (const char* from : {"Sniff*", "Dig*"})
        zCommonPlayerActionsStandardTransitions(manager, table, from,
                                                {zVYRNActionID::Swim, zCommonActionID::Hit, zCommonActionID::HitLaunch, zVYRNActionID::Trapped,
                                                 zVYRNActionID::Plant, zVYRNActionID::CaveWorm, zBoskPlayerNS::kActionCrawl});
    // The ordinary way out to idle is through SniffEnd01 alone, once its animation has ended.
    AddActionTransition(table, kSniffEndState, "Idle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default,
                        0);
    // The shared landing, plant release and balloon landing take him back to sniffing too.
    for (const char* from : {"Land*", "PlantRelease01", "FaintBalloon*"}) AddStandardTransitionsFrom(table, from);
}

uint32_t zBoskPlayerSniff::anSniff(xAnimTransition* transition, xAnimSingle* single, void*) {
    zBoskPlayerSniff* a = SniffTesting(transition, single);
    return a && SniffStickMoved(a);
}

// The exact opposite of anSniff for the same action, so a given stick reading satisfies one of the
// two and never both.
uint32_t zBoskPlayerSniff::anSniffIdle(xAnimTransition* transition, xAnimSingle* single, void*) {
    zBoskPlayerSniff* a = SniffTesting(transition, single);
    return a && !SniffStickMoved(a);
}

uint32_t zBoskPlayerSniff::anSniffEnd(xAnimTransition* transition, xAnimSingle* single, void*) {
    zBoskPlayerSniff* a = SniffTesting(transition, single);
    if (!a) return false;
    // Without an area he is in none.
    const zSniff* area = a->Area();
    const zPlayer* dog = a->player;
    // A lost area link counts as having left, so he does not stay stuck in the sniff. The position
    // comes from his movement frame when he has one, otherwise from the entity.
    return !area || !area->inBox(dog->frame ? dog->frame->mat.pos : dog->Position());
}

uint32_t zBoskPlayerSniff::anDigBeginCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zBoskPlayerSniff* a = SniffTesting(transition, single);
    // The dig must be the context manager's current activity, and the sniff itself must be
    // enabled.
    return a && a->IsEnabled() && a->manager->contextManager.IsActivity(Zozu::eContextActionID_Dig);
}

uint32_t zBoskPlayerSniff::anDigEndCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zBoskPlayerSniff* a = SniffTesting(transition, single);
    // This test changes what it tests: each call uses up one cycle, so it must run just once per
    // played dig. From 3 the count goes to 2, 1 and 0, and the third call answers true. An extra
    // call, for instance from a second transition row using it, would shorten the dig.
    return a && --a->digLoops <= 0;
}

// Hangs on the transition into DigBegin01 alone, so things are unearthed once as the dig starts,
// not once per dig cycle.
uint32_t zBoskPlayerSniff::anDigBeginCB(xAnimTransition* transition, xAnimSingle* single, void*) {
    const zBoskPlayerSniff* a = SniffTesting(transition, single);
    if (zSniff* area = a ? SniffAreaOf(a->player) : nullptr) area->DigUpObject();
    return false;
}

void zBoskPlayerSniff::Begin() {
    zVYRNPlayerInterAction::Begin();
    // He starts from a standstill on the ground plane; vel.y is left alone.
    if (player->frame) player->frame->vel.x = player->frame->vel.z = 0.0f;
    digLoops = kDigLoops;
}

void zBoskPlayerSniff::End() {
    zVYRNPlayerInterAction::End();
    // From here on Area gives null, and the clip hooks leave the states' clips as they are.
    if (player->eName == PLAYER_BOSK) static_cast<zBoskPlayer*>(player)->sniffSet = nullptr;
}

void zBoskPlayerSniff::Move(xScene* scene, float dt, xEntFrame* frame) {
    zVYRNPlayer* dog = Player();
    // Digging leaves out only the control step; the movement step below runs in every state.
    if (!(xEntGetAnimFlags(dog) & kSniffDigFlag)) dog->HandleControl(dt);
    dog->HandleMovement(scene, dt, frame);
}

void zSniffBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    zPlayer* p = SniffHookPlayer(object);
    zSniff* area = SniffAreaOf(p);
    zAnimPackage* package = area ? area->GetAnimPackage(p->eName) : nullptr;
    if (!package) return;
    // Slot 0 takes variation 0, the main clip, which is the only one the states without the moving
    // flag need.
    xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, 0), 0);
    if (!(state->UserFlags & kSniffMovingFlag)) return;
    // The variation number is also the slot it goes into, so variation 1 lands in slot 1 and
    // variation 2 in slot 2.
    for (int variation : {1, 2}) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, variation), variation);
}

void zDigBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    zPlayer* p = SniffHookPlayer(object);
    zSniff* area = SniffAreaOf(p);
    zAnimPackage* package = area ? area->GetAnimPackage(p->eName) : nullptr;
    // Digging has no side variations, so slot 0 alone is filled, and with no area or package it
    // keeps its present clip.
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kSniffAnyVariation), 0);
}
