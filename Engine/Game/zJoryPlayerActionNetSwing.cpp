/*
 * Builds the states and transitions of the boy's net swing and, while a swing clip plays, catches
 * bugs in a sphere near him. The user flags given to a state tell its swing kind, and the kind
 * picks both the time window and the sphere when Update runs Catch. The height of the nearest bug
 * settles the rest: left or high swing on entry, and the middle or low clip and sphere for the
 * ground swings. A second press travels from BeginUpdate through swingRight to the test that
 * chains the right swing, so Begin has to clear that flag.
 */
#include "Engine/Game/zJoryPlayerActionNetSwing.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"

#include <string>

using namespace zJoryPlayerNetSwingNS;

namespace {

using zCA = zCommonPlayerAction;

// SwingWindow and Catch read the kind bit back from the playing state, so a swing state carries
// exactly one of the four. The left set comes to 0x400 | 0x4000 | 0x4000000 = 0x4004400.
constexpr uint32_t kSwingLeftFlags = kJoryNetStateFlag | kLeftSwing | 0x4000000;
constexpr uint32_t kSwingRightFlags = kJoryNetStateFlag | kRightSwing | 0x4000000;
constexpr uint32_t kSwingHighFlags = kJoryNetStateFlag | kHighSwing;
constexpr uint32_t kSwingAirFlags = kJoryNetStateFlag | kAirSwing | 0x24;
// The ground swings' clips: the middle one for a bug this high, else the low one.
constexpr float kMiddleClipHeight = 0.75f;
// A second press past this share of the left swing chains the right one.
constexpr float kChainShare = 0.5f;
// The air swings' land and fall give way to the landing.
constexpr uint16_t kSwingFallPriority = 999;

// Both ends belong to the window, since Catch turns away only times below from or above to.
struct CatchWindow {
    float from, to;
};

// The catch window of the swing kind, in seconds of its clip; none for a state of no swing.
bool SwingWindow(uint32_t userFlags, CatchWindow* window) {
    // A state without a kind bit, such as NetSwingLeftOut, gives false and leaves the window as it
    // was, so the follow-through of a swing catches nothing.
    if (userFlags & kLeftSwing) *window = {0.1f, 0.25f};
    else if (userFlags & kRightSwing) *window = {0.05f, 0.2f};
    else if (userFlags & kAirSwing) *window = {0.275f, 0.45f};
    else if (userFlags & kHighSwing) *window = {0.15f, 0.4f};
    else return false;
    return true;
}

// The name test is what makes the static_cast valid. A null action, one without a player or one of
// another character gives null, which the callers take as "no swing".
zJoryPlayer* SwingingBoy(const zVYRNPlayerAction* action) {
    return action && action->player && action->player->eName == PLAYER_JORY ? static_cast<zJoryPlayer*>(action->Player()) : nullptr;
}

// The destination's swing when it is enabled, bug catch was chosen and the boy senses a bug.
zJoryPlayer* SwingWanted(const xAnimTransition* transition) {
    zVYRNPlayerAction* a = zVYRNPlayerAction::DestinationVYRNAction(transition);
    // The activity is asked last, because the manager can only be reached through a destination
    // that is known to be a VYRN action.
    if (!a || !a->IsEnabled() || !a->manager->contextManager.IsActivity(Zozu::eContextActionID_BugCatch)) return nullptr;
    return SwingingBoy(a);
}

// Swing states end in a transition instead of looping, so a state added here also needs a way out
// among the internal or action transitions.
void SwingState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t userFlags, xAnimStateCB beforeEnter) {
    action->NewState(table, name, AnimState_EndTransition, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, beforeEnter, nullptr, nullptr,
                     nullptr, 0);
}

void SwingTransition(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB first, xAnimTransitionCB second, uint32_t flags,
                     uint16_t priority = kActionStandardPriority) {
    zPlayerAction::AddActionTransition(table, from, to, first, second, nullptr, priority, kActionStandardBlend, flags, 0);
}

void SparkleAt(const zJoryPlayer* boy, const xVec3& at) {
    // The sparkle is only decoration: with no spawn asset, or when the pool returns null, the
    // catch still counts.
    if (!boy->spawnPtSparkle) return;
    if (FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("BUG_COLLECTED_SPARKLE"))
        point->Init(boy->spawnPtSparkle, nullptr, nullptr, -1, nullptr, nullptr, &at, nullptr, true);
}

// Swarm members within the sphere die, credited to the boy.
void CatchSwarmMembers(zJoryPlayer* boy, const xVec3& at, float radius) {
    const zVYRNHumanBugServices& bugs = zVYRNHumanPlayer::bugServices;
    // These services are hooks that may be unset; without both of them no swarm is touched. A
    // swarm gives one sparkle, at the sphere's centre, however many of its members died.
    if (!bugs.catchable || !bugs.swarmKillWithinDistance) return;
    zSceneForEachDerived(globals.sceneCur, kBugSwarmBaseType, [&](xBase* swarm) {
        if (bugs.catchable(swarm) && bugs.swarmKillWithinDistance(swarm, at, radius, boy, false) > 0) SparkleAt(boy, at);
    });
}

// Single bugs strictly within the sphere are told they were caught.
void CatchSingleBugs(zJoryPlayer* boy, const xVec3& at, float radius) {
    // The event's ID is looked up on the first call and kept for later ones.
    static const unsigned int kKillByBugCatch = xWMLTypesEventID("NPC Kill By Bug Catch");
    const zVYRNHumanBugServices& bugs = zVYRNHumanPlayer::bugServices;
    if (!bugs.catchable || !bugs.bugPosition) return;
    zSceneForEachDerived(globals.sceneCur, kCatchableBugBaseType, [&](xBase* bug) {
        // Squared lengths are compared, so no root is needed: a radius of 0.8 gives a limit of
        // 0.64, and a bug at exactly that distance is missed.
        if (!bugs.catchable(bug) || xVec3Difference(bugs.bugPosition(bug), at).length2() >= radius * radius) return;
        zEntEvent(boy, 0, bug, kKillByBugCatch, nullptr, FE_NO);
        if (zPlayer* listed = GetPlayerByName(nullptr, PLAYER_JORY)) zVyrnWiimoteSoundHelper::GetInstance()->Play(eBugCatch, listed);
        zPlayer::inventory.CheckAchievement(eAchievementType_39);
        SparkleAt(boy, at);
    });
}

} // namespace

void zJoryPlayerNetSwing::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                             uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // The two tests split the bug's height between them, so at most one passes for a given height.
    // Nothing here leads into the air swings.
    AddActionTransition(table, fromState, "NetSwingLeft", anSwingLeftCheck, check, callback, priority, blendTime, flags, userFlags);
    AddActionTransition(table, fromState, "NetSwingHigh", anSwingHighCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zJoryPlayerNetSwing::AddStates(xAnimTable* table) {
    SwingState(this, table, "NetSwingLeft", kSwingLeftFlags, anNetSwingBE);
    SwingState(this, table, "NetSwingLeftOut", kJoryNetStateFlag, anNetSwingBE);
    SwingState(this, table, "NetSwingRight", kSwingRightFlags, anNetSwingBE);
    SwingState(this, table, "NetSwingLeftRun", kSwingLeftFlags, anNetSwingBE);
    SwingState(this, table, "NetSwingLeftOutRun", kJoryNetStateFlag, anNetSwingBE);
    SwingState(this, table, "NetSwingRightRun", kSwingRightFlags, anNetSwingBE);
    // The high and air swings pass no callback on entry, so the choice between a middle and a low
    // clip is made for the left and right swings only.
    SwingState(this, table, "NetSwingHigh", kSwingHighFlags, nullptr);
    SwingState(this, table, "NetSwingHighRun", kSwingHighFlags, nullptr);
    SwingState(this, table, "NetSwingJump", kSwingAirFlags, nullptr);
    SwingState(this, table, "NetSwingJumpMoving", kSwingAirFlags, nullptr);
}

void zJoryPlayerNetSwing::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalTransition(table, "NetSwingLeft", "NetSwingLeftOut", nullptr, nullptr, AnimTran_Default);
    // The request is held in swingRight, so a press made before this test is asked is not lost.
    // Without one, the left swing goes on to its Out state.
    zPlayerActionNewInternalTransition(table, "NetSwingLeft", "NetSwingRight", anSwingRightCheck, nullptr, AnimTran_Default);
    zPlayerActionNewInternalTransition(table, "NetSwingLeftRun", "NetSwingLeftOutRun", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalTransition(table, "NetSwingLeftRun", "NetSwingRightRun", anSwingRightCheck, nullptr, AnimTran_Default);
    // Each of these has a twin named with "Run" added, and he may switch either way in the middle
    // of a swing. AnimTran_TimeKeep carries the clip time over, so the switch does not restart the
    // catch window.
    for (const char* standing : {"NetSwingLeft", "NetSwingLeftOut", "NetSwingRight", "NetSwingHigh"}) {
        const std::string moving = std::string(standing) + "Run";
        zPlayerActionNewInternalTransition(table, standing, moving.c_str(), zCA::anMoveCheck, nullptr, AnimTran_TimeKeep);
        zPlayerActionNewInternalTransition(table, moving.c_str(), standing, zCA::anStopCheck, nullptr, AnimTran_TimeKeep);
    }
}

void zJoryPlayerNetSwing::AddActionTransitions(xAnimTable* table) {
    using namespace zVYRNActionID;
    // A braced list in a range-for must have a single element type, hence the cast. The pattern
    // "NetSwing*" matches all ten states, so these can interrupt any swing.
    for (uint32_t id : {static_cast<uint32_t>(Fainted), zCommonActionID::Hit, zCommonActionID::HitLaunch})
        manager->AddStandardTransitionsTo(id, table, "NetSwing*");
    for (uint32_t id : {static_cast<uint32_t>(Trapped), static_cast<uint32_t>(QuibSpringboard), static_cast<uint32_t>(HouseBalloonBounce),
                        static_cast<uint32_t>(HouseFloat), static_cast<uint32_t>(Plant), static_cast<uint32_t>(CaveWorm),
                        static_cast<uint32_t>(Swim), static_cast<uint32_t>(Slide), zVYRNHumanActionID::VineSwing})
        manager->AddStandardTransitionsTo(id, table, "NetSwing*");
    // NetSwingLeft and NetSwingLeftRun are not listed: they leave through their Out state or the
    // right swing, and only those lead back to the net's idle or run.
    manager->AddDefaultTransitionsTo(zJoryActionID::NetIdle, table, "NetSwingLeftOut NetSwingRight");
    manager->AddDefaultTransitionsTo(zJoryActionID::NetIdle, table, "NetSwingLeftOutRun NetSwingRightRun");
    manager->AddDefaultTransitionsTo(zJoryActionID::NetRun, table, "NetSwingLeftOutRun NetSwingRightRun");
    // The high swing has no Out state, so it goes straight back to idle or run.
    manager->AddDefaultTransitionsTo(zJoryActionID::NetIdle, table, "NetSwingHigh");
    manager->AddDefaultTransitionsTo(zJoryActionID::NetRun, table, "NetSwingHighRun");
    // In the air the stop and move tests only choose between the idle and moving variants; the
    // landing also needs anLandCheck.
    for (const char* air : {"NetSwingJump", "NetSwingJumpMoving"}) {
        SwingTransition(table, air, "NetFallIdle", zCA::anStopCheck, nullptr, AnimTran_Default, kSwingFallPriority);
        SwingTransition(table, air, "NetFallMoving", zCA::anMoveCheck, nullptr, AnimTran_Default, kSwingFallPriority);
        SwingTransition(table, air, "NetLandIdle", zJoryPlayerNetLand::anLandCheck, zCA::anStopCheck, AnimTran_Default);
        SwingTransition(table, air, "NetLandMoving", zJoryPlayerNetLand::anLandCheck, zCA::anMoveCheck, AnimTran_Default);
    }
}

// A request left over from an earlier swing would otherwise chain the right swing without a second
// press.
void zJoryPlayerNetSwing::Begin() { swingRight = false; }

void zJoryPlayerNetSwing::BeginUpdate(float dt) {
    player->DefaultBeginUpdate(dt);
    // The same bug-catch activity also starts the swing, so the share test keeps the opening press
    // from counting as the second. A press at exactly half is still too early, and once noted the
    // request stands until the next Begin.
    if (swingRight || PlayedShare() <= kChainShare) return;
    if (manager->contextManager.IsActivity(Zozu::eContextActionID_BugCatch)) swingRight = true;
}

void zJoryPlayerNetSwing::Update(float dt) {
    player->DefaultUpdate(dt);
    Catch();
}

void zJoryPlayerNetSwing::Catch() {
    zJoryPlayer* boy = SwingingBoy(this);
    const xAnimSingle* single = PlayingSingle();
    CatchWindow window{};
    // The window is looked up last, after the state is known to exist; Out states drop out here.
    if (!boy || !boy->frame || !globals.sceneCur || !single || !single->State || !SwingWindow(single->State->UserFlags, &window)) return;
    // This is asked on every update, so a bug that comes into the sphere later in the window is
    // still caught.
    if (single->Time < window.from || single->Time > window.to) return;
    const xMat4x3& m = boy->frame->mat;
    const uint32_t kind = single->State->UserFlags;
    xVec3 at;
    float radius;
    if (kind & (kLeftSwing | kRightSwing)) {
        at = xVec3Sum(m.pos, xVec3Scaled(m.at, 0.6f));
        // The low sphere is centred at his own height and reaches 0.8 up. Raised by 0.9 it spans
        // 0.1 to 1.7 above him, which takes over for bugs from 0.75 up.
        if (boy->nearestBugHeight >= kMiddleClipHeight) at = xVec3Sum(at, xVec3Scaled(m.up, 0.9f));
        radius = 0.8f;
    } else if (kind & kAirSwing) {
        // Centred one unit up with radius 0.9, this spans 0.1 to 1.9 above him, with no offset
        // ahead.
        at = xVec3Sum(m.pos, m.up);
        radius = 0.9f;
    } else {
        // The high sphere spans 0.6 to 2.6 above him, for bugs over the 1.5 limit of the left
        // swing.
        at = xVec3Sum(m.pos, xVec3Scaled(m.up, 1.6f));
        radius = 1.0f;
    }
    CatchSwarmMembers(boy, at, radius);
    CatchSingleBugs(boy, at, radius);
}

uint32_t zJoryPlayerNetSwing::anSwingLeftCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zJoryPlayer* boy = SwingWanted(transition);
    // A bug at exactly 1.5 takes the left swing; the high test is strict, so both cannot pass.
    return boy && boy->nearestBugHeight <= kHighSwingHeight;
}

uint32_t zJoryPlayerNetSwing::anSwingHighCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    const zJoryPlayer* boy = SwingWanted(transition);
    return boy && boy->nearestBugHeight > kHighSwingHeight;
}

uint32_t zJoryPlayerNetSwing::anSwingRightCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zVYRNPlayerAction* playing = SourceVYRNAction(single);
    // The source is asked, not the destination, because the flag lives in the action now playing.
    // The ID test has to come before the cast.
    return playing && playing->GetID() == zJoryActionID::NetSwing && static_cast<zJoryPlayerNetSwing*>(playing)->swingRight;
}

void zJoryPlayerNetSwing::anNetSwingBE(xAnimPlay*, xAnimState* state, void*) {
    static const uint32_t kMiddle = xStrHash("MIDDLE");
    static const uint32_t kLow = xStrHash("LOW");
    xAnimMultiFile* files = state ? state->MultiFile : nullptr;
    // With fewer than two files there is nothing to choose, and the state keeps its clip.
    if (!files || files->Count < 2) return;
    // The state's owner tells who swings: the object the layer plays for need not be the boy.
    const zJoryPlayer* boy = SwingingBoy(StateVYRNAction(state));
    if (!boy) return;
    const uint32_t wanted = boy->nearestBugHeight >= kMiddleClipHeight ? kMiddle : kLow;
    // The count is capped at the size of the file array, so the loop cannot run past it.
    const uint32_t count = files->Count < kAnimMultiFileMax ? files->Count : kAnimMultiFileMax;
    for (uint32_t i = 0; i < count; ++i)
        if (files->Files[i].ID == wanted) {
            // The choice is written into the state itself and stays there, so it is made anew on
            // each entry. If no file has the wanted ID, the clip set before remains.
            state->Data = files->Files[i].File;
            return;
        }
}
