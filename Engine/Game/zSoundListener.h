#pragma once
// The 3-D listeners of the audio kit, placed once a frame from the viewport cameras.

/// Places this frame's listeners (nothing in the main menu).
void zSoundAsset_Update3DListener();
