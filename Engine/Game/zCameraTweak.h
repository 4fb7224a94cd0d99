#pragma once
// The camera tweak stack: level objects push adjustments of the default camera (pitch, distance,
// pivot height, field of view and a preferred direction) by priority. Only the top entry counts;
// every change of the top blends, over a time, from the values in effect to the new top's (or to
// neutral values when the stack empties). One stack serves all viewports.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/CameraParameter.h"

#include <cstdint>

/// One entry of the stack; angles in radians.
struct zCamTweak {
    uint64_t owner;
    float priority;
    float time; ///< seconds of the blend toward this entry, and back when it is removed as the top
    float pitch;
    float distMult;
    float pivotHeight;
    float FOV;
    float dirYaw;
    float dirYawRange;
    float dirPitch;
    float dirPitchRange;
    float rigidity;
};

constexpr int kCamTweakMax = 8;

/// The stack, entry 0 the top, ordered by descending priority.
extern zCamTweak sCamTweakList[kCamTweakMax];
extern int sCamTweakCount;

// Each value: [0] the target and [1] the origin of the blend, and the value in effect.
extern float sCamTweakPitch[2], sCamTweakPitchCur;
extern float sCamTweakDistMult[2], sCamTweakDistMultCur;
extern float sCamTweakPivotHeight[2], sCamTweakPivotHeightCur;
extern float sCamTweakFOV[2], sCamTweakFOVCur;
extern float sCamTweakDirYaw[2], sCamTweakDirYawCur;
extern float sCamTweakDirYawRange[2], sCamTweakDirYawRangeCur;
extern float sCamTweakDirPitch[2], sCamTweakDirPitchCur;
extern float sCamTweakDirPitchRange[2], sCamTweakDirPitchRangeCur;
extern float sCamTweakDirRigidity[2], sCamTweakDirRigidityCur;
/// Blend position: 1 at the origin, 0 at the target.
extern float sCamTweakLerp;
/// Blend duration in seconds.
extern float sCamTweakTime;

/// An empty stack, neutral values, no blend running.
void zCameraTweakGlobal_Init();
/// Pushes an entry (angles in degrees) unless the owner has one; a ninth is refused with a message.
void zCameraTweakGlobal_Add(uint64_t owner, float priority, float time, float pitch, float distMult, float pivotHeight, float FOV,
                            float dirYaw, float dirYawRange, float dirPitch, float dirPitchRange, float rigidity);
/// Takes the owner's entry off; false when it has none.
bool zCameraTweakGlobal_Remove(uint64_t owner);
/// Advances the blend by dt and recomputes the values in effect.
void zCameraTweakGlobal_Update(float dt);

/// A level's camera tweak object: "Run" pushes its record's values, "Stop" takes them off again.
class zCameraTweak : public World::xOGEntity {
public:
    const Zozu::Camera_Tweak* casset = nullptr;
};

/// "Enable", "Disable", "Run", "Stop" and the debug reset (take off, then push again).
void zCameraTweak_EventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
