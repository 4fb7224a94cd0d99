/*
 * Picks one winning action per kind from the candidates a player is offered, and keeps the HUD
 * prompt and the overhead icon in step. CollectionBegin empties the pool, the GetFree methods and
 * OfferActivity hand out its slots, and CollectionEnd records the pool index of each winner, which
 * the Is queries then read. The prompt is handled beside this: DisplayContextActionText and
 * EndContextCheck share contextActionTriggered and lastHudAction, and leave AI players out.
 */
#include "Engine/Game/zVYRNContextAction.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zVYRNContextActionGestureAsset.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/GlobalHeap.h"

namespace {

// Indexed by eContextActionKind, so the names must stay in the order of that enum.
constexpr const char* kContextKindNames[eContextKind_Count] = {"navigation", "activity", "presence"};

// The icon over a player whose prompt shows a context action is refreshed every frame the prompt is
// shown, so it lasts a tenth of a second past the last one.
constexpr float kContextIconSeconds = 0.1f;
constexpr uint32_t kContextIconUse = 0xA1A13744;   // rope tie, lever, crank
constexpr uint32_t kContextIconReach = 0xC708FDD3; // balloon bridge, hoist, dig, pry, rope cut, rope

uint32_t ContextIconTexture(uint8_t id) {
    switch (id) {
    case Zozu::eContextActionID_RopeTie:
    case Zozu::eContextActionID_BoskLever:
    case Zozu::eContextActionID_Crank: return kContextIconUse;
    case Zozu::eContextActionID_OsricBlowBalloon_Bridge:
    case Zozu::eContextActionID_LedgeHoist:
    case Zozu::eContextActionID_Dig:
    case Zozu::eContextActionID_Pry:
    case Zozu::eContextActionID_RopeCut:
    case Zozu::eContextActionID_JoryRope: return kContextIconReach;
    default: return 0;
    }
}

// Actions without an icon leave the icon as it is; it fades by itself.
void ShowContextIcon(zPlayer* player, uint8_t id) {
    if (const uint32_t texture = ContextIconTexture(id)) player->SetOverheadImageTexture(texture, kContextIconSeconds);
}

bool HumanDriven(const zPlayer* player) { return player && !player->IsAI(); }

// The button of the kind was pressed this frame, or the action's gesture made.
bool ContextTriggered(zPlayer* player, zPlayerInputNS::Action button, uint8_t id) {
    zPlayerInput* input = player ? player->playerInput : nullptr;
    // Either input is enough; the gesture is looked up only when the button was not pressed.
    return input && (input->Pressed(button, false, true) || GestureData::EvaluateWiiGestureMap(player, id));
}

bool BlockingEnemyNear(zPlayer* player) { return player && player->IsNearInteractionBlockingEnemy(); }

// Whether the player stands in the candidate's volume; always for a candidate without a volume.
bool InsideVolume(const zVyrnContextAction& c, const zPlayer* player) {
    if (c.volumeType != eContextVolume_Sphere) return true;
    if (!player) return false;
    const xVec3 p = player->Position();
    const float dx = p.x - c.volume.pos.x, dy = p.y - c.volume.pos.y, dz = p.z - c.volume.pos.z;
    // Compares squares, with the border counted as inside: a player offset by (1, 1, 1) from a
    // sphere of radius 2 gives 3 against 4 and is in.
    return dx * dx + dy * dy + dz * dz <= c.volume.sphere.radius * c.volume.sphere.radius;
}

} // namespace

void zVyrnContextActionManager::SceneSetup() {
    actionPoolTotal = 0;
    // A pool that is still held is kept, not allocated again. If the allocation fails the pointer
    // stays null, and Fresh then refuses each request.
    if (!actionPool) {
        actionPool = static_cast<zVyrnContextAction*>(
            xMemAlloc(Memory::GlobalHeapMain, kPoolSize * static_cast<unsigned>(sizeof(zVyrnContextAction)), 0, eMemMgrTag_Player));
        if (!actionPool) OSReport("zVyrnContextActionManager: no memory for %d context actions; none is offered\n", kPoolSize);
    }
    // The defaults go in before the scene's tables; in the other order they would overwrite what
    // the tables set for the same actions.
    WiiGestureMapSetDefaults();
    zVyrnGestureTablesApply();
}

void zVyrnContextActionManager::SceneReset() {
    actionPoolTotal = 0;
    ClearWinners();
    // Forgetting the last prompt makes the next one reach the HUD even when it is for the same
    // action as before.
    lastHudAction = Zozu::eContextActionID_None;
    // The same -1 that TraceWinners uses for no winner, so the first collection after a reset
    // prints only the kinds that have one.
    for (int32_t& id : tracedWinner) id = -1;
}

void zVyrnContextActionManager::SceneExit() {
    // The pool is a block of the scene's memory level, released with it; freeing it here as well
    // would free it twice.
    actionPool = nullptr;
    // Nothing may be read of the pool once it is gone.
    actionPoolTotal = 0;
    ClearWinners();
}

void zVyrnContextActionManager::CollectionBegin() {
    actionPoolTotal = 0;
    ClearWinners();
}

void zVyrnContextActionManager::CollectionEnd(zPlayer* player) {
    ClearWinners();
    // Starting at -1 lets a candidate with id 0 win, which matters for a presence slot whose id
    // was left alone. The strict comparison below keeps the earlier slot on a tie: navigation ids
    // 9, 10, 10 in slots 0, 1, 2 make slot 1 the winner.
    int32_t best[eContextKind_Count] = {-1, -1, -1};
    for (int32_t i = 0; i < actionPoolTotal; ++i) {
        const zVyrnContextAction& c = actionPool[i];
        // A slot whose kind its taker overwrote with none of the three competes nowhere.
        if (c.actionType >= eContextKind_Count || !InsideVolume(c, player)) continue;
        if (c.uniqueActionId > best[c.actionType]) {
            best[c.actionType] = c.uniqueActionId;
            highestIdxPerType[c.actionType] = i;
        }
    }
    TraceWinners(player);
}

zVyrnContextAction* zVyrnContextActionManager::GetFreeNavigation(zPlayer* player, uint8_t id) {
    // The refusals come before Fresh, so a request that is turned down uses up none of the pool.
    if (!ContextTriggered(player, zPlayerInputNS::GAMEACTION_NAVIGATION, id)) return nullptr;
    if (id != Zozu::eContextActionID_Jump && BlockingEnemyNear(player)) return nullptr;
    return Fresh(eContextKind_Navigation, id);
}

zVyrnContextAction* zVyrnContextActionManager::GetFreeActivity(zPlayer* player, uint8_t id) {
    if (!ContextTriggered(player, zPlayerInputNS::GAMEACTION_ACTIVITY, id) || BlockingEnemyNear(player)) return nullptr;
    return Fresh(eContextKind_Activity, id);
}

zVyrnContextAction* zVyrnContextActionManager::OfferActivity(zPlayer* player, uint8_t id, zInteractionVYRN* device) {
    // Comes before the input check, so the prompt is also shown on frames where the offer ends in
    // null.
    DisplayContextActionText(id, player);
    zVyrnContextAction* offer = GetFreeActivity(player, id);
    if (offer) offer->vyrnInteraction = device;
    return offer;
}

zVyrnContextAction* zVyrnContextActionManager::GetFreePresence(zPlayer* player) {
    if (BlockingEnemyNear(player)) return nullptr;
    return Fresh(eContextKind_Presence, Zozu::eContextActionID_None);
}

void zVyrnContextActionManager::DisplayContextActionText(uint8_t id, zPlayer* player) {
    if (!HumanDriven(player)) return;
    contextActionTriggered = true;
    // Only the id shown last is remembered. Showing 21 and then 26 in one frame calls the HUD for
    // both and leaves 26 as the one to compare with.
    if (id != lastHudAction) {
        lastHudAction = static_cast<Zozu::eContextActionID>(id);
        zPlayerHudSetContextAction(player->eName, id);
    }
    ShowContextIcon(player, id);
}

void zVyrnContextActionManager::EndContextCheck(zPlayer* player) {
    if (contextActionTriggered || !HumanDriven(player)) return;
    // Makes a further call return at once while the flag stays set.
    contextActionTriggered = true;
    if (lastHudAction != Zozu::eContextActionID_None) {
        lastHudAction = Zozu::eContextActionID_None;
        zPlayerHudSetContextAction(player->eName, Zozu::eContextActionID_None);
    }
    ShowContextIcon(player, Zozu::eContextActionID_None);
}

zVyrnContextAction* zVyrnContextActionManager::Fresh(eContextActionKind kind, uint8_t id) {
    // Slots 0 to 15 can be given out; a seventeenth request in one collection gets null, so
    // callers must check the result.
    if (!actionPool || actionPoolTotal >= kPoolSize) return nullptr;
    zVyrnContextAction& c = actionPool[actionPoolTotal++];
    // The volume itself keeps whatever the slot last held, and this type makes InsideVolume ignore
    // it. A caller that switches to a sphere must fill in both the position and the radius.
    c.volumeType = eContextVolume_None;
    c.actionType = kind;
    c.uniqueActionId = id;
    c.vyrnInteraction = nullptr;
    c.userData = nullptr;
    return &c;
}

bool zVyrnContextActionManager::WinnerIs(eContextActionKind kind, uint8_t id) const {
    const int32_t i = highestIdxPerType[kind];
    // The index is tested first because -1 would read in front of the pool.
    return i >= 0 && actionPool[i].uniqueActionId == id;
}

zInteractionVYRN* zVyrnContextActionManager::WinnerDevice(eContextActionKind kind) const {
    const int32_t i = highestIdxPerType[kind];
    // Null can also mean a winner that was offered without a device, so it does not prove that the
    // kind has no winner.
    return i >= 0 ? actionPool[i].vyrnInteraction : nullptr;
}

void zVyrnContextActionManager::ClearWinners() {
    for (int32_t& i : highestIdxPerType) i = -1;
}

void zVyrnContextActionManager::TraceWinners(const zPlayer* player) {
    for (int kind = 0; kind < eContextKind_Count; ++kind) {
        const int32_t i = highestIdxPerType[kind];
        const int32_t id = i >= 0 ? actionPool[i].uniqueActionId : -1;
        // Compares action ids, not pool indices, so the same action winning from slot 3 after slot
        // 0 prints nothing.
        if (id == tracedWinner[kind]) continue;
        tracedWinner[kind] = id;
        const int slot = player ? player->playerIndex : -1;
        if (id >= 0) Host::TracePrint(Host::Trace::Ctx, "ctx %d %s %d", slot, kContextKindNames[kind], id);
        else Host::TracePrint(Host::Trace::Ctx, "ctx %d %s none", slot, kContextKindNames[kind]);
    }
}
