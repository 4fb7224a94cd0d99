/*
 * Turns each change about a player into one event for the objects of kHudBaseType. Values, where
 * there are any, go into a zero-initialised parameter struct, the event is identified by the hash
 * of its name, and every call but the badge count is traced before it is sent. The struct is a
 * local of the sending function, so a receiver must copy what it wants to keep. No state is held
 * here between calls.
 */
#include "Engine/Game/zPlayerHud.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "Platform/Host/Harness.h"

void zPlayerHudSetPlayer(int playerIdx, int characterID) {
    Host::TracePrint(Host::Trace::Hud, "hud \"Set Player\" %d %d", playerIdx, characterID);
    Zozu::EventActionHudSetPlayer params{};
    params.playerIdx = playerIdx;
    params.characterID = characterID;
    zEntEventAllOfType(nullptr, 0, xStrHash("SetPlayer"), &params, kHudBaseType, FE_NO);
}

void zPlayerHudJoinDrop(int joined) {
    Host::TracePrint(Host::Trace::Hud, "hud \"Player 2 Join Drop\" %d", joined);
    Zozu::EventActionOneInt params{};
    params.param0 = static_cast<int16_t>(joined);
    zEntEventAllOfType(nullptr, 0, xStrHash("Player2JoinDrop"), &params, kHudBaseType, FE_NO);
}

void zPlayerHudSetContextAction(int character, int action) {
    Host::TracePrint(Host::Trace::Hud, "hud \"Set Context Action\" %d %d", character, action);
    Zozu::EventActionHudContextAction params{};
    params.player = character;
    // Eight bits travel, so action must be 0 to 255: 256 would arrive as 0, the value for no
    // prompt.
    params.action = static_cast<uint8_t>(action);
    params.word24 = 1;
    zEntEventAllOfType(nullptr, 0, xStrHash("SetContextAction"), &params, kHudBaseType, FE_NO);
}

void zPlayerHudSetCurrentHealth(float shown) {
    Host::TracePrint(Host::Trace::Hud, "hud \"Set Current Health\" %g", static_cast<double>(shown));
    Zozu::EventActionOneFloat params{};
    params.param0 = shown;
    zEntEventAllOfType(nullptr, 0, xStrHash("SetCurrentHealth"), &params, kHudBaseType, FE_NO);
}

void zPlayerHudSetMaxHealth(int maximum) {
    Host::TracePrint(Host::Trace::Hud, "hud \"Set Max Health\" %d", maximum);
    Zozu::EventActionOneInt params{};
    // The cast narrows to 16 bits, so maximum must not exceed 32767; the current health goes out
    // as a float and has no such limit.
    params.param0 = static_cast<int16_t>(maximum);
    zEntEventAllOfType(nullptr, 0, xStrHash("SetMaxHealth"), &params, kHudBaseType, FE_NO);
}

void zPlayerHudIncrementBadgeCount(int change) {
    Zozu::EventActionOneInt params{};
    // The cast is signed, so a loss of 3 arrives as -3.
    params.param0 = static_cast<int16_t>(change);
    zEntEventAllOfType(nullptr, 0, xStrHash("IncrementBadgeCount"), &params, kHudBaseType, FE_NO);
}

void zPlayerHudSetSpecialAbility(int player, int ability, int count) {
    Host::TracePrint(Host::Trace::Hud, "hud \"Set Special Ability\" %d %d %d", player, ability, count);
    Zozu::EventActionHudSpecialAbility params{};
    params.player = player;
    params.ability = static_cast<uint8_t>(ability);
    params.count = count;
    zEntEventAllOfType(nullptr, 0, xStrHash("SetSpecialAbility"), &params, kHudBaseType, FE_NO);
}

namespace {

// The spaced name goes to the trace, while event is what gets hashed and must match the spelling
// receivers know. params stays null for events that carry no values.
void AnnounceAbilities(const char* name, const char* event, Zozu::EventAny* params = nullptr) {
    Host::TracePrint(Host::Trace::Hud, "hud \"%s\"", name);
    zEntEventAllOfType(nullptr, 0, xStrHash(event), params, kHudBaseType, FE_NO);
}

} // namespace

void zPlayerHudShowAbilities() {
    Zozu::EventActionOneByte params{};
    params.value = 1;
    AnnounceAbilities("Show HUD Abilities", "ShowHUDAbilities", &params);
}
void zPlayerHudShowAbilitiesNow() { AnnounceAbilities("Show HUD Abilities Now", "ShowHUDAbilitiesNow"); }
void zPlayerHudHideAbilities() { AnnounceAbilities("Hide HUD Abilities", "HideHUDAbilities"); }
void zPlayerHudRefreshAbilities() { AnnounceAbilities("Refresh HUD Abilities", "RefreshHUDAbilities"); }
