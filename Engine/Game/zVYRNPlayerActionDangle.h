#pragma once
// What the dangles of the boy and the bird share: the partner hangs from a dangle point until a swing
// takes hold of him, and once let go drops along a parabola to the landing place the point gives.

#include "Engine/Core/x/xParabola.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zVYRNPlayerDangleAction : public zVYRNPlayerInterAction {
public:
    /// A row of the dangle's states.
    struct StateRow {
        const char* name;
        uint32_t endMode;
        uint32_t userFlags;
    };

    /// Into "DangleIn01" while the dangler's device is his dangle point, the caller's test second.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    void Setup() override {}

    /// The landing place the point gives `who`; `out` is left for anybody it gives none, or without a
    /// point.
    virtual void GetLandingPos(const zPlayer* who, xVec3& out) const = 0;
    /// The drop path to `target`, the dangler placed a frame along it.
    virtual void ReleaseCB(xAnimTransition* transition, xAnimSingle* single) = 0;

    /// A swing holds the dangler.
    static uint32_t anGrabbedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anReleaseCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool grabbed = false; ///< a swinger holds the dangler (set and cleared by the swings)
    xVec3 target{0.0f, 0.0f, 0.0f};
    xParabola path{};
    float timePassed = 0.0f; ///< seconds since the drop began

protected:
    void AddDangleStates(xAnimTable* table, const StateRow* rows, size_t count, xAnimStateCB beforeEnter);
    /// The user flags of the state the dangler plays.
    uint32_t StateFlags() const;
    /// Nobody holds him yet; he stops, hangs without the slope's pull, and aims his drop at his
    /// landing place (where he hangs without one).
    void BeginHanging();
    /// Where the dangler's model hangs (his frame's place without a model).
    xVec3 HangingPosition() const;
    /// A frame further along the drop path, added to the frame's move.
    void FollowDropPath(float dt, xEntFrame* frame);
};
