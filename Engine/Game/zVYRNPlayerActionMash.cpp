/*
 * Resets the press count and prompt for a mashing interaction, leaves movement to the player's own
 * handling, and gives mash states their clips from a package.
 */
#include "Engine/Game/zVYRNPlayerActionMash.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zVYRNPlayer.h"

namespace {

// The package's middle clip, the one a state plays without a variation.
constexpr int kMashClipVariation = -1;

} // namespace

void zVYRNPlayerMashAction::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zVYRNPlayerMashAction::BeginMash(bool hidden) {
    numPressed = 0;
    masher.Setup(Player(), kPromptKind, kPromptSwitchTime, hidden);
}

void zMashStateClip(xAnimState* state, zAnimPackage* package, ePlayerName name) {
    // With a null package the state keeps the data it already has.
    if (package) xAnimSetRawData(state, package->GetRawData(name, state->ID, kMashClipVariation), 0);
}
