#pragma once
// The two-character devices that wait for the companion: a ledge hoist or a boy's rope whose two
// trigger volumes both exist and both hold their character.

class zJoryRope;
class zOsricLedgeHoist;

/// The scene's first ledge hoist with the old man and the boy each in his trigger, or null.
zOsricLedgeHoist* zPlayerAIReadyLedgeHoist();
/// The scene's first boy's rope with the old man and the boy each in his trigger, or null.
zJoryRope* zPlayerAIReadyJoryRope();
