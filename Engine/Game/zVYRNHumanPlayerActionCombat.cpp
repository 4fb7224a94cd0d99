/*
 * Each of the three moves hooks into the animation table the same way: an entry test guards the
 * way in, Begin stops the player and does the one-off work, Move hands over to the player's own
 * movement, and the end of the animation leads to idle. The static tests find their action through
 * the transition's destination. Members carry facts between steps: the finisher's test leaves its
 * chosen enemy for Begin, and the block's success test reads a flag that Begin clears.
 */
#include "Engine/Game/zVYRNHumanPlayerActionCombat.h"

#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"

namespace {

constexpr uint32_t kBlockUserFlags = 0x2000000;
constexpr uint32_t kTauntFinisherUserFlags = 0x2000400;
constexpr uint16_t kHumanCombatRagdollPriority = 1101;

// A player without an input object counts as not pressing, so the entry tests fail for him instead
// of reading a null pointer.
bool HumanPressed(zPlayer* p, zPlayerInputNS::Action action) { return p->playerInput && p->playerInput->Pressed(action, false, true); }

// A state of the three moves: it ends into a transition, at normal speed, with no callbacks.
void HumanCombatState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t userFlags) {
    // With this end mode the state relies on a way out being registered: the default transition to
    // idle in each move's AddActionTransitions.
    action->NewState(table, name, AnimState_EndTransition, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                     nullptr, 0);
}

void HumanRagdollEntry(zPlayerActionManager* manager, xAnimTable* table, const char* source) {
    manager->AddTransitionsTo(zVYRNActionID::RagdollFall, table, source, nullptr, nullptr, kHumanCombatRagdollPriority, kActionStandardBlend, 0, 0,
                              zPlayerAction::DefaultAction);
}

// The other human of a human: the boy's partner is the old man, the old man's the boy.
zVYRNPlayer* HumanPartner(const zPlayer* p) {
    // Stays unknown only until one of the two names matches; any other character returns null
    // before the search.
    ePlayerName other = PLAYER_UNKNOWN;
    if (p->eName == PLAYER_OSRIC) other = PLAYER_JORY;
    else if (p->eName == PLAYER_JORY) other = PLAYER_OSRIC;
    else return nullptr;
    // ForEach runs through the whole list, so the test on found keeps the first match. The result
    // is null when the other human is not among the players, and callers must allow for that. The
    // cast relies on both human names belonging to zVYRNPlayer objects.
    zVYRNPlayer* found = nullptr;
    globals.players.ForEach([&](zPlayer* q) {
        if (!found && q->eName == other) found = static_cast<zVYRNPlayer*>(q);
    });
    return found;
}

} // namespace

// The block.

uint32_t zVYRNHumanPlayerCombatBlock::GetID() { return zVYRNHumanActionID::CombatBlock; }

void zVYRNHumanPlayerCombatBlock::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check,
                                                     xAnimTransitionCB callback, uint16_t priority, float blendTime, uint32_t flags,
                                                     uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Block01", anBlockCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zVYRNHumanPlayerCombatBlock::AddStates(xAnimTable* table) {
    HumanCombatState(this, table, "Block01", kBlockUserFlags);
    HumanCombatState(this, table, "BlockSuccess", kBlockUserFlags);
}

void zVYRNHumanPlayerCombatBlock::AddInternalTransitions(xAnimTable* table) {
    xAnimTableNewTransition(table, "Block01", "BlockSuccess", anBlockSuccessCheck, nullptr, nullptr, 0, 0, 0.0f, 0.0f, kActionStandardPriority,
                            0, kActionStandardBlend, nullptr);
}

// The wildcard covers both "Block01" and "BlockSuccess". Unlike the taunt, the block adds no
// transition to the ordinary hit here, so only the launch and the ragdoll are listed as
// interruptions.
void zVYRNHumanPlayerCombatBlock::AddActionTransitions(xAnimTable* table) {
    manager->AddDefaultTransitionsTo(zCommonActionID::Idle, table, "Block*");
    manager->AddStandardTransitionsTo(zCommonActionID::HitLaunch, table, "Block*");
    HumanRagdollEntry(manager, table, "Block*");
}

void zVYRNHumanPlayerCombatBlock::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zVYRNHumanPlayerCombatBlock::Begin() {
    static const unsigned int kKillByBugCatch = xWMLTypesEventID("NPC Kill By Bug Catch");
    zVYRNPlayer* p = Player();
    p->speed = 0;
    // Must be cleared on entry: a flag left from the previous block would satisfy
    // anBlockSuccessCheck at once and play "BlockSuccess" without a new blow. It stands before the
    // early return below, so it also happens when no bugs can be looked for.
    blocked = false;
    const zVYRNHumanBugServices& bugs = zVYRNHumanPlayer::bugServices;
    zScene* scene = globals.sceneCur;
    if (!scene || !bugs.catchable || !bugs.bugPosition || !p->frame) return;
    // Copied once, so every bug is measured from the same point; the sparkle is placed here too,
    // at the player and not at the bug.
    const xVec3 at = p->frame->mat.pos;
    zSceneForEachDerived(scene, kCatchableBugBaseType, [&](xBase* bug) {
        // Squared lengths spare a root: the limit is 1.75 * 1.75 = 3.0625. A bug offset by (1, 1,
        // 1) gives 3 and is caught, one offset by (1.5, 0, 1) gives 3.25 and is not. Height counts
        // as much as ground distance.
        if (!bugs.catchable(bug) || xVec3Difference(bugs.bugPosition(bug), at).length2() >= kBugCatchRange * kBugCatchRange) return;
        // Event and achievement check run once per bug, so a single block can catch several.
        zEntEvent(p, 0, bug, kKillByBugCatch, nullptr, FE_NO);
        zPlayer::inventory.CheckAchievement(eAchievementType_39);
        // The sparkle's template is read from this instance whichever human blocks. Without the
        // instance, the template or a free pool point only the sparkle is skipped; the catch has
        // already been made.
        const zJoryPlayer* jory = zJoryPlayer::GetInstance();
        if (jory && jory->spawnPtSparkle)
            if (FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("BUG_COLLECTED_SPARKLE"))
                point->Init(jory->spawnPtSparkle, nullptr, nullptr, -1, nullptr, nullptr, &at, nullptr, true);
    });
}

uint32_t zVYRNHumanPlayerCombatBlock::anBlockCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* block = zVYRNHumanDestination<zVYRNHumanPlayerCombatBlock>(transition, zVYRNHumanActionID::CombatBlock);
    if (!block || !block->IsEnabled()) return false;
    zVYRNPlayer* p = block->Player();
    // The finisher reads the same button, so with a stunned enemy close by one press can satisfy
    // both tests.
    return p->vyrnCombat.numEnemies != 0 && HumanPressed(p, zPlayerInputNS::GAMEACTION_ACTIVITY);
}

uint32_t zVYRNHumanPlayerCombatBlock::anBlockSuccessCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* block = zVYRNHumanDestination<zVYRNHumanPlayerCombatBlock>(transition, zVYRNHumanActionID::CombatBlock);
    // The flag outlives the block, since only Begin clears it; requiring the block to be the
    // current action keeps an old value from counting.
    return block && block->manager->currentAction == block && block->blocked;
}

// The taunt.

uint32_t zVYRNHumanPlayerCombatTaunt::GetID() { return zVYRNHumanActionID::CombatTaunt; }

void zVYRNHumanPlayerCombatTaunt::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check,
                                                     xAnimTransitionCB callback, uint16_t priority, float blendTime, uint32_t flags,
                                                     uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Taunt01", anTauntCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zVYRNHumanPlayerCombatTaunt::AddStates(xAnimTable* table) { HumanCombatState(this, table, "Taunt01", kTauntFinisherUserFlags); }

// The taunt gives no cover: a plain hit interrupts it as well as a launch or a ragdoll.
void zVYRNHumanPlayerCombatTaunt::AddActionTransitions(xAnimTable* table) {
    manager->AddDefaultTransitionsTo(zCommonActionID::Idle, table, "Taunt*");
    manager->AddStandardTransitionsTo(zCommonActionID::Hit, table, "Taunt*");
    manager->AddStandardTransitionsTo(zCommonActionID::HitLaunch, table, "Taunt*");
    HumanRagdollEntry(manager, table, "Taunt*");
}

void zVYRNHumanPlayerCombatTaunt::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zVYRNHumanPlayerCombatTaunt::Begin() { Player()->speed = 0; }

uint32_t zVYRNHumanPlayerCombatTaunt::anTauntCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* taunt = zVYRNHumanDestination<zVYRNHumanPlayerCombatTaunt>(transition, zVYRNHumanActionID::CombatTaunt);
    if (!taunt || !taunt->IsEnabled()) return false;
    zVYRNPlayer* p = taunt->Player();
    // The button is read before the partner is looked at, because the HUD must answer the press
    // even when the taunt itself is refused.
    const bool pressed = HumanPressed(p, zPlayerInputNS::GAMEACTION_SPECIAL_TAUNT);
    if (pressed) zPlayerHudShowAbilities();
    const zVYRNPlayer* partner = HumanPartner(p);
    // What counts is the partner's targeting enemies, not the player's own: with two enemies on
    // the player and none on the partner, the test fails.
    return partner && partner->vyrnCombat.numTargetingEnemies != 0 && pressed;
}

// The finisher.

uint32_t zVYRNHumanPlayerCombatFinisher::GetID() { return zVYRNHumanActionID::CombatFinisher; }

void zVYRNHumanPlayerCombatFinisher::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check,
                                                        xAnimTransitionCB callback, uint16_t priority, float blendTime, uint32_t flags,
                                                        uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Finisher", anFinisherCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zVYRNHumanPlayerCombatFinisher::ContextCheckForActivity() {
    zVYRNPlayer* p = Player();
    // The cheap tests come first, so the search for a stunned enemy is made only for a person
    // whose overhead image exists.
    if (p->IsAI() || !p->overheadImage.uiImage || !zVyrnCombat::GetClosestStunnedEnemy(p)) return;
    // Nothing here takes the prompt down. It lasts 0.1 seconds, about six frames at 60 a second,
    // so it stays up only while repeated calls renew it.
    p->SetOverheadImageTexture(kPromptTexture, kPromptSeconds);
}

void zVYRNHumanPlayerCombatFinisher::AddStates(xAnimTable* table) { HumanCombatState(this, table, "Finisher", kTauntFinisherUserFlags); }

void zVYRNHumanPlayerCombatFinisher::AddActionTransitions(xAnimTable* table) {
    manager->AddDefaultTransitionsTo(zCommonActionID::Idle, table, "Finisher*");
    manager->AddStandardTransitionsTo(zCommonActionID::HitLaunch, table, "Finisher*");
}

void zVYRNHumanPlayerCombatFinisher::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zVYRNHumanPlayerCombatFinisher::Begin() {
    static const unsigned int kCombatFinisher = xWMLTypesEventID("Combat Finisher");
    zVYRNPlayer* p = Player();
    zPlayer::inventory.CheckAchievement(eAchievementType_18);
    p->speed = 0;
    // The enemy is the one anFinisherCheck stored. The pointer may be null if the state is entered
    // without that test having found one; the move then plays without telling anybody.
    if (closestNPC) zEntEvent(p, 0, closestNPC, kCombatFinisher, nullptr, FE_NO);
    p->vyrnCombat.targetable = false;
}

// Pairs with the flag cleared in Begin; leaving the finisher without running this would keep the
// human untargetable.
void zVYRNHumanPlayerCombatFinisher::End() { Player()->vyrnCombat.targetable = true; }

uint32_t zVYRNHumanPlayerCombatFinisher::anFinisherCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* finisher = zVYRNHumanDestination<zVYRNHumanPlayerCombatFinisher>(transition, zVYRNHumanActionID::CombatFinisher);
    if (!finisher || !finisher->IsEnabled()) return false;
    zVYRNPlayer* p = finisher->Player();
    // This test has a side effect: each time it gets this far it replaces the stored enemy, with
    // null if none is stunned and even when the button is not pressed. Outside the move,
    // closestNPC therefore tells of the last test and not of the last finisher.
    finisher->closestNPC = zVyrnCombat::GetClosestStunnedEnemy(p);
    return finisher->closestNPC && HumanPressed(p, zPlayerInputNS::GAMEACTION_ACTIVITY);
}
