/*
 * Chooses which idle variants may play in the current scene and turns the old man's head to a
 * party member. Reset picks the idle type and marks the variants before the base reset runs; Begin
 * picks the head target each time idle starts.
 */
#include "Engine/Game/zOsricPlayerActionIdle.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNPlayer.h"

namespace {

// Set by the animation loader on a state that got another state's animation for want of its own.
constexpr uint32_t kOsricSubstitutedAnimFlag = 0x40000000;
// The extra idles a normal scene leaves out: the airship's first, and the last four.
constexpr int kOsricFirstLateExtraIdle = 9;

// Scared keeps only variant 0 of each entry. In the extra entry, action drops just variant 0,
// while a normal scene drops 0 and everything from 9 up, leaving 1 to 8.
bool OsricIdleVariantExcluded(zPlayerIdleVYRN::IdleType type, int entry, int index) {
    switch (type) {
    case zPlayerIdleVYRN::Idle_Scared: return index > 0;
    case zPlayerIdleVYRN::Idle_Action: return entry == zPlayerIdleVYRN::kExtraIdleEntry && index == 0;
    default: return entry == zPlayerIdleVYRN::kExtraIdleEntry && (index == 0 || index >= kOsricFirstLateExtraIdle);
    }
}

// The party member he turns to, when visible.
zPlayer* OsricVisibleMember(const zPlayer* osric, ePlayerName name) {
    zPlayer* member = GetPlayerByName(osric, name);
    return member && member->IsVisible() ? member : nullptr;
}

} // namespace

void zOsricPlayerIdle::AddActionTransitions(xAnimTable* table) {
    zVYRNHumanPlayer_Idle::AddActionTransitions(table);
    zOsricPlayerActionsSpecialEntries(manager, table, "Idle*", zOsricEntrySource::Ground);
}

void zOsricPlayerIdle::SelectIdleVariants(IdleType type) {
    idleType = type;
    for (int entry = 0; entry < kExtraIdleEntries; ++entry) {
        ExtraIdleTableEntry& e = extraIdleTable[entry];
        for (int index = 0; index < e.numVariants; ++index) {
            xAnimState* variant = e.variants[index];
            // Old marks are cleared first so that a change of type can bring a variant back. A
            // state with a substituted animation keeps its marks, though the next line may still
            // exclude it.
            if (!(variant->UserFlags & kOsricSubstitutedAnimFlag)) variant->UserData &= ~(kIdleVariantEnabled | kIdleVariantExcluded);
            if (OsricIdleVariantExcluded(type, entry, index)) variant->UserData |= kIdleVariantExcluded;
        }
    }
    // The table is reset last, once the marks of all variants are final.
    ResetExtraIdleTable();
}

void zOsricPlayerIdle::Reset() {
    // A boss level wins over the airship when both hold.
    SelectIdleVariants(zSceneIsBossLevel() ? Idle_Scared : zSceneIsDirigible() ? Idle_Action : Idle_Normal);
    zPlayerIdleVYRN::Reset();
}

void zOsricPlayerIdle::Begin() {
    zPlayerIdleVYRN::Begin();
    LookAtPartyMember();
}

void zOsricPlayerIdle::LookAtPartyMember() {
    zCommonPlayer* osric = Player();
    xEnt* previous = osric->headTrackPoiEnt;
    // A head target that is not a player is left alone; only an empty target or another player is
    // replaced.
    if (previous && !xBaseIsA(previous, kPlayerTypeIndex)) return;
    zPlayer* pick = zSceneInOsricLikesQuib() ? OsricVisibleMember(osric, PLAYER_QUIB) : nullptr;
    // The boy is the fallback when the scene does not favour Quib or Quib is not visible. If
    // neither can be seen, the earlier target stays.
    if (!pick) pick = OsricVisibleMember(osric, PLAYER_JORY);
    if (pick) osric->HeadTrackingSetFocusEnt(pick);
}
