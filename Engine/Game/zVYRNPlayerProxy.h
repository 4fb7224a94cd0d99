#pragma once
// The game-level player's character-proxy step: the frame's motion of this update is handed to the
// proxy, the proxy walks it through the world (debris and floating objects are pushed, not stood
// against), and the frame is set back from where the proxy ended. Afterwards the proxy's achieved
// velocity is fed back into the frame velocity, so that a blocked axis stops the player.
//
// The game-level player's UpdateCharacterProxy and its feedback step (run from its end-update unless
// the fly cheat is on) are these functions.

class zCommonPlayer;
class zPlayer;

void zVYRNPlayerUpdateCharacterProxy(zPlayer* player, float dt);
/// Per axis, the frame velocity becomes what the proxy did beyond the outside motion (a platform's
/// drive, momentumless pushes), unless that is faster than the frame velocity on that axis. Steps
/// too short to measure (kPlayerMinDt) change nothing, as the proxy step does.
void zVYRNPlayerFeedbackMotion(zCommonPlayer* player, float dt);
