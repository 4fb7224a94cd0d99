#pragma once
// The point-of-interest camera: a level object that shows, on a viewport, a two-player camera
// borrowed from its pool that frames the players together with one thing of interest (an entity, a
// move point or a pointer marker), its rest orbit and the player constrainer's walls scaled by the
// record.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zCam2Player.h"
#include "Engine/Game/zCamPool.h"
#include "Engine/Schema/LevelObjects.h"

/// The thing of interest as activation found it: a live object, or, when its id has none, the stored
/// record of a pointer marker or of anything else. Only a live object can be an entity.
struct zCamPOITarget {
    xBase* object = nullptr;
    const Zozu::pointer_asset* pointer = nullptr;
};

/// The pooled camera.
class zCamPlayerPOI : public zCam2Player {
public:
    /// The secondary target from the thing of interest, the rest orbit and walls scaled by the record.
    void start() override;
    void update(zScene* scene, float dt) override;
    /// The two-player reset, then the record's depth of field.
    void reset() override;

    const Zozu::binary_poi* mAsset = nullptr;
    zCamPOITarget mTarget;

private:
    void ChooseSecondary();
};

/// The level object of a point-of-interest record.
class zCamBinaryPOI : public World::xOGEntity {
public:
    /// Finds the thing of interest and, when there is one, borrows a camera and hands it to viewport
    /// `viewportIndex` (0 to 3): true whenever a camera was borrowed.
    bool Activate(int viewportIndex, const xCamTransitionParams* transitionParams, bool forceRestart);
    /// "Switch".
    static void EventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);

    const Zozu::binary_poi* mAsset = nullptr;
};

extern zCamPool<zCamPlayerPOI> POICamPool;
