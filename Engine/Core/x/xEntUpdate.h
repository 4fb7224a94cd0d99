#pragma once
// One frame of a game entity: its animation step, following its bodies when physics moves it, the
// movement record, force effects and the hand-over to its model; the translation callbacks and
// turning an entity toward a direction.

#include "Engine/Core/x/xEnt.h"

/// Frame `mode` bits.
constexpr uint32_t kFrameDpos = 0x2;
constexpr uint32_t kFrameDvel = 0x8;
constexpr uint32_t kFrameRotSet = 0x10;
constexpr uint32_t kFrameDrot = 0x20;
constexpr uint32_t kFrameMatSet = 0x40;
constexpr uint32_t kFrameEuler = 0x400;
constexpr uint32_t kFrameLocal = 0x800;
constexpr uint32_t kFrameRotFirst = 0x1000;

/// The full frame: begin, physics follow, movement, force effects, end.
void xEntUpdate(xEnt* ent, xScene* scene, float dt);
/// Animation step, drive notification, frame history.
void xEntBeginUpdate(xEnt* ent, xScene* scene, float dt);
/// Model matrix, animation evaluation and, except for players, the ragdoll step.
void xEntEndUpdate(xEnt* ent, xScene* scene, float dt);
/// The movement alone: move callback, frame to matrix, release of a drive keyframe.
void xEntMove(xEnt* ent, xScene* scene, float dt);
/// dpos += vel * dt.
void xEntApplyPhysics(xEnt* ent, xScene* scene, float dt);
/// Applies the pending deltas of the frame.
void xEntMotionToMatrix(xEnt* ent, xEntFrame* frame);
/// Moves the model and frame matrices by a vector, or (when given) by a matrix only.
void xEntDefaultTranslate(xEnt* ent, xVec3* dpos, xMat4x3* dmat);
/// Model and frame positions become `pos`; else both matrices become `base` moved by `dmat`.
void xEntRedoTranslate(xEnt* ent, xVec3* pos, xMat4x3* base, xMat4x3* dmat);
/// The model matrix and, when there is one, the frame matrix become `mat`.
void xEntReposition(xEnt& ent, const xMat4x3& mat);
/// Re-orthonormalises the rotation rows keeping their lengths (the scale).
void xEntKeepRowLengths(xMat4x3& mat);
/// A ridden entity's first rigid body is switched to keyframed motion once (the motion to give back
/// kept as a body property) and driven to the model's pose over `dt`.
void xEntDriveBodies(xEnt* ent, float dt);
/// All twelve elements equal.
bool xMat4x3Equals(const xMat4x3* a, const xMat4x3* b);
/// Sets a rotation step toward the unit direction, at most speedLimit * dt; true when the entity
/// already faces it or reaches it this step.
bool xEntTurnToFace(xEnt* ent, const xVec3* dir, float speedLimit, float dt);
