#pragma once
// The minigame camera: a placed camera that watches the players from its placed height, keeping the
// offset it started with from their midpoint and turning smoothly to face it.

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xParabola.h"
#include "Engine/Game/zCamPool.h"
#include "Engine/Schema/LogicRecords.h"

/// The pooled camera.
class zCamMG2P : public xCam {
public:
    void create() override;
    /// Starts from its record.
    void start() override;
    void update(zScene* scene, float dt) override;

    /// The point watched: the midpoint of two players on the ground plane, else the first player.
    virtual void UpdateTarget();
    /// Keeps the height and slides toward the target plus the pole fixed on the first frame.
    virtual void UpdatePosition(float dt);
    /// Turns toward the target by a share of the remaining turn.
    virtual void UpdateAim(float dt);
    /// The record's position and field of view; the next frame is a first frame.
    virtual void reset();

    const Zozu::zMG2PCamAsset* mAsset = nullptr;
    xVec3 target{};
    xVec3 thePole{};
    xSpringyVec3 goalPos;
    xSpringyVec3 poleEnd;
    bool firstFrame = true;
};

/// The level object of a minigame camera record.
class zCamMG2PWidget : public World::xOGEntity {
public:
    /// Borrows a minigame camera and hands it to viewport `viewportIndex` (0 to 3): the group's
    /// `transition_to` result.
    bool Activate(int viewportIndex, const xCamTransitionParams* transitionParams, bool forceRestart);
    /// "Switch".
    static void EventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);

    const Zozu::zMG2PCamAsset* mAsset = nullptr;
};

extern zCamPool<zCamMG2P> mg2pCamPool;
