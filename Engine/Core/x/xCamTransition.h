#pragma once
// A camera transition: a placed object that level logic fires with "Camera Transition Begin" to
// move a viewport's view, by a blend of its time, to a placed camera object or back to the
// viewport's default camera. When the blend ends, it receives "Camera Transition Done".

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LevelObjects.h"

class xCamBias;
class xCamGroup;

class xCamTransition : public World::xOGEntity {
public:
    /// Hands the destination camera to the camera group of that viewport (0 to 3), blended over the
    /// record's time. A curve transition does nothing: nothing makes the path weight it would blend by.
    void Start(int viewportIndex);
    bool IsCurve() const { return mType == Zozu::transition_time::Curve; }
    /// The seconds of the blend: a time transition's time, 0 for a curve transition.
    float Time() const;

    const Zozu::transition_time* mAsset = nullptr;
    int mType = 0;
    /// Whether the last start handed a camera over; cleared when its blend ends or becomes a cut.
    bool mActive = false;
    /// A weight lent to the blend in place of its own time weight; null when none is lent.
    xCamBias* mCamBlendBias = nullptr;
    /// The group of the viewport the transition last started on.
    xCamGroup* mCamGroup = nullptr;
    /// Whether it has said that, as a curve transition, it does nothing.
    bool mCurveReported = false;
};

/// "Camera Transition Begin" starts the transition on the viewport its first word names (counted
/// from 1, 0 meaning the first); every other event is ignored.
void zCamTransition_EventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
