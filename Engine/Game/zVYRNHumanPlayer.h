#pragma once
// The base of the two human characters, the old man and the boy. It holds what the humans share:
// the drag rope and swing vine they may hang on, the NPC clinging to them, their shared effects and
// the bugs they sense. Its own steps (blocking, the canteen, the partner summons, bug sensing) come
// later; until then every step is the game-level player's.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zVYRNPlayer.h"

class zDragRope;
class zSwingVine;
class zNPCBase;
namespace FX {
struct zFXSpawn;
}

class zVYRNHumanPlayer : public zVYRNPlayer {
public:
    /// Where the human holds a swing vine, relative to the frame.
    virtual xVec3 GetVineAttachOffset() { return {0.0f, 0.0f, 0.0f}; }
    /// Senses the catchable bugs near and ahead of the human; nothing yet.
    virtual void CheckForBugs(float) {}
    bool HoldsVine() const override { return vine != nullptr; }
    bool CarriesDragRope() const override { return rope != nullptr; }

    zDragRope* rope = nullptr;                         ///< the rope the human is tied to
    FX::zFXSpawn* spawnPtCanteen_Asset = nullptr;      ///< the canteen effect's template
    FX::zFXSpawn* spawnPtMusicSpecial_Asset = nullptr; ///< the template of the human's special effect
    FX::zFXSpawn* spawnPtMusicSpecial = nullptr;       ///< that effect while it runs
    zSwingVine* vine = nullptr;                        ///< the swing vine the human hangs on
    zNPCBase* attachedNPC = nullptr;                   ///< the NPC clinging to the human
    bool attachOnBack = false;
    bool nearBugs = false;
    float nearestBugHeight = 0.0f;
};
