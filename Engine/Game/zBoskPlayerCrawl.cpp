/*
 * Takes the dog through a crawl space, from "CrawlBegin" through standing and moving states to
 * "CrawlEnd" and back to "Idle01". The transition tests compare the stick with the tunnel's
 * direction and pick the state; that state's user flags then tell Move which way to push him along
 * the linked crawl. The link and the grace timer isCrawling live on the dog: grace above zero lets
 * him in, Move renews or drains it, and End clears both. Each state's clip is fetched from the
 * crawl's animation package just before the state is entered.
 */
#include "Engine/Game/zBoskPlayerCrawl.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCrawl.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zViewport.h"

#include <cmath>

namespace {

constexpr const char* kCrawlBeginState = "CrawlBegin";
constexpr const char* kCrawlIdleState = "CrawlIdle";
constexpr const char* kCrawlForwardState = "CrawlForward";
constexpr const char* kCrawlBackwardState = "CrawlBackward";
constexpr const char* kCrawlEndState = "CrawlEnd";
constexpr const char* kCrawlStartState = "CrawlStart";
constexpr const char* kCrawlStopState = "CrawlStop";
constexpr const char* kCrawlBStartState = "CrawlBStart";
constexpr const char* kCrawlBStopState = "CrawlBStop";

// User flags the move reads: crawling forward, crawling backward; and the stopped crawl.
constexpr uint32_t kCrawlForwardFlag = 0x4000;
constexpr uint32_t kCrawlBackwardFlag = 0x8000;
// Move does not act on this flag: a state carrying it leaves him in place unless the crawl is
// automatic.
constexpr uint32_t kCrawlStoppedFlag = 0x10000;
// The crawl's own transitions win over the ways out into other actions.
constexpr uint16_t kCrawlInternalPriority = 1100;
// The package's clip for a state, not one of its side variations.
constexpr int kCrawlAnyVariation = -1;
constexpr float kCrawlDegreesPerRadian = 180.0f / kPi;

zBoskPlayerCrawl* CrawlOf(zVYRNPlayerAction* a) {
    return a && a->GetID() == zBoskPlayerNS::kActionCrawl ? static_cast<zBoskPlayerCrawl*>(a) : nullptr;
}

// Each test asks the crawl action of the transition's source state, or of its destination when
// it is entered.
zBoskPlayerCrawl* CrawlTesting(const xAnimTransition* transition, const xAnimSingle* single) {
    if (zBoskPlayerCrawl* source = CrawlOf(zVYRNPlayerAction::SourceVYRNAction(single))) return source;
    return CrawlOf(zVYRNPlayerAction::DestinationVYRNAction(transition));
}

// Band needs the wrapped result in 0 to 360. A difference of -170 degrees must arrive as 190,
// which is Forward; unwrapped it would lie below 80 and count as Backward.
float CrawlDegrees(float radians) { return xAngleClampFast(radians) * kCrawlDegreesPerRadian; }

} // namespace

zBoskPlayer* zBoskPlayerCrawl::Dog() const { return player && player->eName == PLAYER_BOSK ? static_cast<zBoskPlayer*>(player) : nullptr; }

uint32_t zBoskPlayerCrawl::GetID() { return zBoskPlayerNS::kActionCrawl; }

void zBoskPlayerCrawl::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                          uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, kCrawlBeginState, anCrawlBegin, check, callback, priority, blendTime, flags, userFlags);
}

void zBoskPlayerCrawl::AddStates(xAnimTable* table) {
    struct Row {
        const char* name;
        uint32_t endMode, userFlags;
    };
    // Only the three looping states carry flags. During the begin, start, stop and end clips Move
    // therefore does not push him, unless the crawl is automatic.
    static constexpr Row kRows[] = {
        {kCrawlBeginState, AnimState_EndTransition, 0},           {kCrawlIdleState, AnimState_EndLoop, kCrawlStoppedFlag},
        {kCrawlForwardState, AnimState_EndLoop, kCrawlForwardFlag}, {kCrawlBackwardState, AnimState_EndLoop, kCrawlBackwardFlag},
        {kCrawlEndState, AnimState_EndTransition, 0},             {kCrawlStartState, AnimState_EndTransition, 0},
        {kCrawlStopState, AnimState_EndTransition, 0},            {kCrawlBStartState, AnimState_EndTransition, 0},
        {kCrawlBStopState, AnimState_EndTransition, 0},
    };
    for (const Row& r : kRows)
        NewState(table, r.name, r.endMode, r.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zCrawlBE, nullptr, nullptr, nullptr, 0);
}

void zBoskPlayerCrawl::AddInternalTransitions(xAnimTable* table) {
    struct Row {
        const char* from;
        const char* to;
        xAnimTransitionCB check; ///< none: taken when the source's animation ends
    };
    // From standing he passes through a start clip in either direction, but a reversal goes
    // straight from one moving loop to the other. The one-shot clips have no tested way out, so a
    // stick change or the end of the crawl waits until they have played.
    static constexpr Row kRows[] = {
        {kCrawlBeginState, kCrawlIdleState, nullptr},         {kCrawlStopState, kCrawlIdleState, nullptr},
        {kCrawlStartState, kCrawlForwardState, nullptr},      {kCrawlBStopState, kCrawlIdleState, nullptr},
        {kCrawlBStartState, kCrawlBackwardState, nullptr},    {kCrawlIdleState, kCrawlStartState, anCrawlForward},
        {kCrawlIdleState, kCrawlBStartState, anCrawlBackward}, {kCrawlIdleState, kCrawlEndState, anCrawlEnd},
        {kCrawlForwardState, kCrawlStopState, anCrawlIdle},   {kCrawlForwardState, kCrawlBackwardState, anCrawlBackward},
        {kCrawlForwardState, kCrawlEndState, anCrawlEnd},     {kCrawlBackwardState, kCrawlBStopState, anCrawlIdle},
        {kCrawlBackwardState, kCrawlEndState, anCrawlEnd},    {kCrawlBackwardState, kCrawlForwardState, anCrawlForward},
    };
    // A row with a test gets no default flag and can be taken while its source is still playing; a
    // row without one becomes the default transition.
    for (const Row& r : kRows)
        xAnimTableNewTransition(table, r.from, r.to, nullptr, r.check, nullptr, r.check ? 0 : AnimTran_Default, 0, 0.0f, 0.0f,
                                kCrawlInternalPriority, 0, kActionStandardBlend, nullptr);
}

// "CrawlEnd" is the only crawl state given a way out here, so the tests must lead him there before
// he can idle again.
void zBoskPlayerCrawl::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, kCrawlEndState, "Idle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default,
                        0);
}

zBoskPlayerCrawl::StickBand zBoskPlayerCrawl::Band() const {
    const zBoskPlayer* dog = Dog();
    if (!dog || !dog->crawlLink || !player->playerInput) return StickBand::None;
    const xVec2 stick = player->playerInput->GetStickDir(0, zPlayerInputNS::PADTYPE_GAME);
    if (stick.x == 0.0f && stick.y == 0.0f) return StickBand::None;
    // The stick points where it would walk him (the same control frame), and the tunnel leads back
    // out along entryDir: the bands are taken between those two headings.
    const float heading = dog->GetAngleCameraSpace(xAngleClampFast(xTrig::Atan2(-stick.x, stick.y)));
    // The entry direction points out of the tunnel, so a stick heading that matches it means
    // backing out. With outward at 30 degrees, a heading of 200 gives 170 and Forward, while a
    // heading of 40 gives 10 and Backward.
    const float outward = xAngleClampFast(xTrig::Atan2(dog->crawlLink->entryDir.x, dog->crawlLink->entryDir.z));
    const float d = CrawlDegrees(heading - outward);
    // Backward covers 80 degrees to either side of the way out, and Forward 80 degrees to either
    // side of the way in. The gaps from 80 to 100 and from 260 to 280, limits included, are
    // Across, so a sideways stick stops him rather than flipping his direction.
    if (d < 80.0f || d > 280.0f) return StickBand::Backward;
    if (d > 100.0f && d < 260.0f) return StickBand::Forward;
    return StickBand::Across;
}

// Only the destination can be the crawl action here, as he comes from another one. Positive grace
// is the sole sign that a crawl space holds him; the link itself is not tested.
uint32_t zBoskPlayerCrawl::anCrawlBegin(xAnimTransition* transition, xAnimSingle*, void*) {
    zBoskPlayerCrawl* a = CrawlOf(DestinationVYRNAction(transition));
    const zBoskPlayer* dog = a ? a->Dog() : nullptr;
    return dog && a->IsEnabled() && dog->isCrawling > 0.0f;
}

uint32_t zBoskPlayerCrawl::anCrawlForward(xAnimTransition* transition, xAnimSingle* single, void*) {
    zBoskPlayerCrawl* a = CrawlTesting(transition, single);
    const zBoskPlayer* dog = a ? a->Dog() : nullptr;
    if (!dog || dog->cheatMode || !dog->crawlLink) return false;
    // An automatic crawl carries him forward whatever the stick does, and the backward and idle
    // tests refuse it for the same reason.
    return dog->crawlLink->Auto || a->Band() == StickBand::Forward;
}

uint32_t zBoskPlayerCrawl::anCrawlBackward(xAnimTransition* transition, xAnimSingle* single, void*) {
    zBoskPlayerCrawl* a = CrawlTesting(transition, single);
    const zBoskPlayer* dog = a ? a->Dog() : nullptr;
    if (!dog || dog->cheatMode || !dog->crawlLink || dog->crawlLink->Auto) return false;
    return a->Band() == StickBand::Backward;
}

uint32_t zBoskPlayerCrawl::anCrawlIdle(xAnimTransition* transition, xAnimSingle* single, void*) {
    zBoskPlayerCrawl* a = CrawlTesting(transition, single);
    const zBoskPlayer* dog = a ? a->Dog() : nullptr;
    // Without a link there is nothing to crawl along, so a moving loop is allowed to stop.
    if (!dog || !dog->crawlLink) return true;
    if (dog->crawlLink->Auto) return false;
    const StickBand band = a->Band();
    return band == StickBand::None || band == StickBand::Across;
}

// Unlike the forward and backward tests, this one passes when the dog or link is gone or cheat
// mode is on, so he cannot be stuck in a crawl loop. Otherwise he leaves once the grace is spent.
uint32_t zBoskPlayerCrawl::anCrawlEnd(xAnimTransition* transition, xAnimSingle* single, void*) {
    zBoskPlayerCrawl* a = CrawlTesting(transition, single);
    const zBoskPlayer* dog = a ? a->Dog() : nullptr;
    if (!dog || dog->cheatMode || !dog->crawlLink) return true;
    return dog->isCrawling <= 0.0f;
}

// The speed he came in with is dropped, since from here the crawl itself moves him. The proxy
// stops colliding until End puts it back on the player layer, so the two must stay paired.
void zBoskPlayerCrawl::Begin() {
    if (player->frame) player->frame->vel = {0.0f, 0.0f, 0.0f};
    player->SetProxyLayer(eNoCollisionLayer);
}

void zBoskPlayerCrawl::Move(xScene*, float dt, xEntFrame*) {
    zBoskPlayer* dog = Dog();
    if (!dog || dog->cheatMode || !dog->crawlLink) return;
    const xVec2 stick = dog->playerInput ? dog->playerInput->GetStickDir(0, zPlayerInputNS::PADTYPE_GAME) : xVec2{0.0f, 0.0f};
    // The camera matrix and the stick are stored ahead of the early return below, so they stay
    // current in states that do not move him.
    if (const zCam* camera = zViewportGetCamera(0)) dog->playerAbsMat = dog->playerAbsMatBuffer = *camera->zCamGetMatrix();
    dog->xBuf = stick.x;
    dog->zBuf = stick.y;
    const uint32_t flags = xEntGetAnimFlags(dog);
    float direction;
    // The automatic case wins over the backward flag. A state with neither flag returns before the
    // grace is touched, so standing still in the tunnel never runs it out.
    if ((flags & kCrawlForwardFlag) || dog->crawlLink->Auto) direction = 1.0f;
    else if (flags & kCrawlBackwardFlag) direction = -1.0f;
    else return;
    // A step that moves him refills the grace, and a failed one drains it. With 0.05 seconds left
    // and steps of 0.02, the third failure brings it to -0.01 and anCrawlEnd passes.
    if (dog->crawlLink->movePlayer(dt, direction, dog)) dog->isCrawling = kMovedGrace;
    else dog->isCrawling -= dt;
}

void zBoskPlayerCrawl::End() {
    zBoskPlayer* dog = Dog();
    Player()->currentHitType = eHitType_None;
    player->DriveDetach();
    if (dog && dog->crawlLink) {
        // The local pointer keeps the crawl at hand for the event, whatever its Reset does to the
        // dog's link.
        zCrawl* crawl = dog->crawlLink;
        crawl->Reset();
        zEntEvent(dog, 0, crawl, kEventCrawlEnded, nullptr, FE_NO);
    }
    if (dog) {
        dog->crawlLink = nullptr;
        // Leftover grace, as when cheat mode cuts the crawl short, would satisfy anCrawlBegin and
        // send him straight back in.
        dog->isCrawling = 0.0f;
    }
    player->interactionManager.StopCurrentInteraction();
    player->zPlayerFlags |= kPlayerFlagFloorReady;
    // Time gathered before this point must not count toward a fall once he is back under normal
    // control.
    player->fallingTime = 0.0f;
    player->SetProxyLayer(ePlayerLayer);
}

// Runs before a crawl state is entered, so the clip always suits the crawl he is in now. The
// untyped pointer must be cast to the effect interface first and to the player second, because a
// base may sit at a different address within the object. With no dog, link or package, the state
// keeps the data it had.
void zCrawlBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object));
    zCrawl* crawl = p->eName == PLAYER_BOSK ? static_cast<zBoskPlayer*>(p)->crawlLink : nullptr;
    zAnimPackage* package = crawl ? crawl->GetAnimPackage(p->eName) : nullptr;
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kCrawlAnyVariation), 0);
}
