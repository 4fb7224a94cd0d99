#pragma once
// The announcements about players that every HUD object (base type 201) receives; each one is traced
// (`hud "NAME" V...`) whether or not a HUD object is there to take it.

/// Base type of the HUD objects.
constexpr unsigned int kHudBaseType = 201;

/// "Set Player": the player shows under HUD index `playerIdx` as `characterID` (-1 for the AI).
void zPlayerHudSetPlayer(int playerIdx, int characterID);
/// "Player 2 Join Drop": 1 when a second person joined, 0 when they left.
void zPlayerHudJoinDrop(int joined);
/// "Set Context Action": the prompt of `character` (ePlayerName) shows context action `action`
/// (0: none).
void zPlayerHudSetContextAction(int character, int action);
/// "Set Current Health": the party's health as the bar shows it.
void zPlayerHudSetCurrentHealth(float shown);
/// "Set Max Health": the whole hit points of the party's maximum.
void zPlayerHudSetMaxHealth(int maximum);

/// "Set Special Ability": the ability counter `ability` of `player` (ePlayerTypeVyrn) shows `count`.
void zPlayerHudSetSpecialAbility(int player, int ability, int count);

// The inventory's announcement of its badges, untraced: the inventory traces its own changes.
/// "Increment Badge Count": the change of the badge count (negative for a loss).
void zPlayerHudIncrementBadgeCount(int change);
/// "Show HUD Abilities", "Show HUD Abilities Now", "Hide HUD Abilities" and "Refresh HUD Abilities":
/// the abilities panel shows (now: without waiting), hides or shows the current character's abilities.
void zPlayerHudShowAbilities();
void zPlayerHudShowAbilitiesNow();
void zPlayerHudHideAbilities();
void zPlayerHudRefreshAbilities();
