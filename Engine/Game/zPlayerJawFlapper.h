#pragma once
// Opens and closes a character's jaw (a range of bones) while it talks: a procedural rotation of the
// jaw bone, and of the bones hanging from it, blended in after the animation has built the bone
// matrices, with an optional effect at a bone while it runs. The character's initialisation chooses
// the bones, the limits, the cycle and the kind of motion; its events switch it on and off.

#include "Engine/Core/x/xQuat.h"

namespace FX {
struct zFXSpawn;
}
namespace Math {
class Matrix43;
}
namespace World {
class xOGModel;
}

class zPlayerJawFlapper {
public:
    enum eJawAnimState { JAW_ANIM_OFF = 0, JAW_ANIM_ON = 1, JAW_ANIM_BLEND_OFF = 2 };
    /// The jaw opens and closes once per cycle while it talks.
    static constexpr int JAWBONE_TALK = 0;
    /// The jaw opens over half a cycle and stays open.
    static constexpr int JAWBONE_YELL = 1;

    /// Seconds of talking; every flapper that is on advances it, every one blending off restarts it.
    static float timeCounter;

    /// Stores the model, the bones, the motion and the axis; closed at 0, open at 30 degrees, half a
    /// second per cycle, no effect, off; usable from now on.
    void Init(World::xOGModel* model, int jawBone, int lastJawBone, int type, int orientation);
    /// The jaw's rotation closed and fully open, radians.
    void SetJawLimits(float min, float max) {
        pitchMin = min;
        pitchMax = max;
    }
    void SetJawCyclePeriod(float period) { jawRotationPeriod = period; }
    /// The effect that plays at a bone while the character talks.
    void SetupFXAtBone(FX::zFXSpawn* fx, int bone) {
        fxSpawnAsset = fx;
        fxBone = bone;
    }
    /// Starts talking (nothing before Init), with the effect when there is one.
    void Start();
    /// The jaw eases shut and then switches off; the effect stops.
    void Stop();
    /// Off at once, with no rotation left to blend from.
    void Reset();
    /// Once per frame: this frame's rotation.
    void Update(float dt);
    /// Turns the jaw bones of the model's bone matrices, after the animation has built them.
    void ApplyBoneModificationAfterAnimatrices(Math::Matrix43* skinMat);

    float BLEND_TIME = 0.5f;              ///< share of the way to the target rotation taken each frame
    float QUAT_DOT_THRESHOLD = 0.9999f;   ///< closeness at which an easing shut ends
    World::xOGModel* ogModel = nullptr;   ///< none until Init
    int jawBone = -1;
    int lastJawBone = -1;                 ///< the bones after the jaw up to this one hang from it
    int fxBone = -1;
    float pitchMin = 0.0f, pitchMax = 0.0f;
    float jawRotationPeriod = 0.0f;       ///< seconds of one open-and-close cycle
    float rotationAmount = 0.0f;          ///< this frame's rotation, radians
    bool enabled = false;
    xQuat prevJawQuat{{0.0f, 0.0f, 0.0f}, 1.0f};
    FX::zFXSpawn* fxSpawnAsset = nullptr; ///< the effect's template, none by default
    FX::zFXSpawn* fxSpawn = nullptr;      ///< the running effect, borrowed from the pool
    eJawAnimState jawAnimState = JAW_ANIM_OFF;
    int jawAnimationType = JAWBONE_TALK;
    int jawOrientation = 0;               ///< 1: about the second axis; 2: the right axis, reversed; 3: the at axis; else the right axis

private:
    void UpdateNextJawRotation(float dt);
    void ReturnEffect();
};
