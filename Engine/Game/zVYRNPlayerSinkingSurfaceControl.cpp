// How a game-level player wades through a sinking surface: the stick turns the character rather
// than sidestepping it, the wading speed falls from the surface's speed at its level to the
// submerged speed a full drowning depth below it, the character sinks while above the level and off
// the floor, and a jump state lifts it out.
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zCommonPlayerSinkingSurface.h"
#include "Engine/Game/zSinkingSurface.h"
#include "Engine/Game/zVYRNPlayer.h"

void zVYRNPlayer::SinkingSurfaceControl(float magnitude, const xVec3& input, float dt) {
    const zSinkingSurface* surface = sinkingSurface;
    if (!frame || !surface) return;
    xVec3 direction{input.x, 0.0f, input.z};
    const float side = LeanSide(direction);
    frame->drot.angle = dt * turnRate * side * magnitude;
    frame->mode |= kFrameDrot;

    const float height = frame->mat.pos.y;
    const float t = (surface->surfaceYValue - height) / surface->DepthScale(this);
    const float wade = t <= 0.0f ? surface->surfaceSpeed : (1.0f - t) * (surface->surfaceSpeed - surface->submergedSpeed) + surface->submergedSpeed;
    direction = xVec3UnitOrSelf(direction);
    frame->vel.x = direction.x * wade;
    frame->vel.z = direction.z * wade;
    UpdateLean(dt, 1.0f - side, 0);

    const bool atOrAbove = height >= surface->surfaceYValue;
    if (atOrAbove) zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    else zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;

    zCommonPlayerSinkingSurface* action = zCommonPlayerSinkingSurface::CurrentOf(this);
    if (CurrentStateFlags() & zCommonPlayerSinkingSurface::kJumpingFlag) {
        frame->vel.y = surface->jumpSpeed;
        if (action) action->jumpTimer += dt;
    } else if (!StandsOnFloor() && atOrAbove) {
        frame->vel.y = -surface->sinkingSpeed;
    }
    if (action) action->isMoving = magnitude != 0.0f;
}
