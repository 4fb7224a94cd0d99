#pragma once
// Base of the enemy planes' actions (behaviour family 4): the plane they drive, its steering, and
// the action type a plane shows the rest of its squadron.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zNPCBiplane;
class zNPCBiplaneSteering;
struct xMat4x3;

class zNPCBiplaneBTAction : public zNPCBTAction {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_NPC_BIPLANE_FAMILY; }
    /// The plane is doing something other than patrolling, attacking or evading.
    void Begin() override;

protected:
    ~zNPCBiplaneBTAction() = default;

    /// The bound plane; null until the builder binds one.
    zNPCBiplane* Plane() const;
    /// The plane's flight steering; null without one.
    zNPCBiplaneSteering* Steering() const;
    /// The plane's frame; null without an entity or frame.
    const xMat4x3* Frame() const;
};
