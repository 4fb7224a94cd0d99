#pragma once
// What the hazards that seize a character (the snare trap, the man-eating plant, the cave worm) share:
// who may be caught, the hurt of a catch, their model's animation from the class's table list and
// their status trace. Each hazard is an interaction device that no player starts: its record's Create
// makes it, Init installs the devices' event callback (zInteractionEventCB, which hands every event to
// the hazard's HandleEvent) and its record's links, and the scene sets it up, resets it and steps it
// as a device. A held player's own held action takes its controls and counts its struggle.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zHitParameters.h"

#include <cstdint>

struct xAnimTable;
class xBase;
class zPlayer;
class zVYRNPlayer;
namespace World {
class xOGModel;
}

/// A hazard holds the player: one of its trap, plant or worm links is negative.
bool zGrabHazardIsHeld(const zVYRNPlayer* player);
/// The player has a holding trap, plant or worm (a player untying a knot has its trap).
bool zGrabHazardIsHolding(const zVYRNPlayer* player);
/// Where the hazards see a player: its character proxy's position (its frame's without a proxy).
xVec3 zGrabHazardPlayerPos(const zPlayer* player);
/// Puts the player's character proxy (its frame, without a proxy) at `at`.
void zGrabHazardPlacePlayer(zPlayer* player, const xVec3& at);
/// The hurt of a catch or a bite, sent at once: flags 0, no target, no knockback, hit location or
/// normal. Whether the player took it.
bool zGrabHazardHurt(zVYRNPlayer* player, xBase* from, float damage, eHitSource source);

/// The table of `setId` in the class's `list`; null, reported with `what` and `uid`, when the set
/// made none (the hazard then stays off).
xAnimTable* zGrabHazardFindTable(xAnimTable** list, uint64_t setId, const char* what, uint64_t uid);
/// Gives the hazard's model an animation player on `table` from the scene's pool, at the table's
/// first state and time 0. `owner` is what the table's conditions receive as their object (the
/// hazard as its own class). False, reported, when no player is left for it.
bool zGrabHazardSetupAnim(World::xOGModel* model, void* owner, xAnimTable* table, const char* what, uint64_t uid);
/// The model's animation back to its table's first state at time 0.
void zGrabHazardRestartAnim(World::xOGModel* model);
/// Advances the model and evaluates its animation: the last work of a hazard's frame.
void zGrabHazardAnimate(World::xOGModel* model, float dt);

/// `hazard 0xUID STATUS` under the hazard trace.
void zGrabHazardTraceStatus(uint64_t uid, const char* status);
