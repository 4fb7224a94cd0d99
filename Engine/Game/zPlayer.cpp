// Waits for the player framework: no player exists, so no control is off, no character is picked
// and the switcher has nothing to switch.
#include "Engine/Game/zPlayer.h"

bool zPlayer::AllControlOff() { return false; }
void zVYRNPlayer::PickACombatPlayer() {}
void zVYRNPlayer::PickASlidePlayer() {}
void zPlayerSwitcher::Update(float, int) {}
