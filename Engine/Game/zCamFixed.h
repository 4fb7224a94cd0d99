#pragma once
// The fixed camera: a level object placed with a position, an orientation and a field of view, which
// shows a still camera borrowed from the fixed pool on a viewport.

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zCamPool.h"
#include "Engine/Schema/LogicRecords.h"

/// Stops every fixed camera, whichever fixed object activated it.
constexpr unsigned int kEventStopFixedCameras = 0xF0526D8D;

/// The pooled camera: it stands where its record places it and does not move while shown.
class zCamWorldFixed : public xCam {
public:
    /// A fresh camera described by a point and Euler angles.
    void create() override;
    /// Runs from its record's view.
    void start() override;
    void update(zScene*, float) override {}
    bool IsFixed() const override { return true; }
    /// Position, Euler angles, field of view (degrees to radians) and depth of field from the record.
    virtual void reset();

    const Zozu::xCamAsset* mAsset = nullptr;
};

/// The level object of a fixed-camera record.
class zCamFixed : public World::xOGEntity {
public:
    /// Borrows a fixed camera and hands it to viewport `viewportIndex` (0 to 3): the group's
    /// `transition_to` result.
    bool Activate(int viewportIndex, const xCamTransitionParams* transitionParams, bool forceRestart);
    /// "Switch", the debug reset and the stop of every fixed camera.
    static void EventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);

    const Zozu::xCamAsset* mAsset = nullptr;

private:
    /// The camera viewport 0 shows for this object takes its record's view again and the record's
    /// blend time.
    void DebugReset();
};

extern zCamPool<zCamWorldFixed> FixedCamPool;
