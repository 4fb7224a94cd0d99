#pragma once
// A springboard: a placed board entity that plays its compress, hold and launch animations from a
// table shared by every board of the same animation set. Players do not ride it; what makes it
// compress, launch or fail is left to whatever writes its `state`, and until something does it idles.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Schema/xEntAsset.h"

#include <cstdint>

namespace Zozu {
struct Springboard;
struct EventAny;
} // namespace Zozu
struct xAnimTable;
struct xAnimTransition;
struct xAnimSingle;
struct zScene;

class zSpringboard : public xEnt {
public:
    /// The board's animation-driven state; the table's tests read it and its callbacks write it.
    enum State : int32_t { Idle = 0, Compressing = 1, Compressed = 2, Launching = 3, Failed = 4 };

    /// The entity base type of every springboard.
    static constexpr uint32_t kBaseType = 0xEA;

    /// Builds the board from its record: model, entity, animation player, callbacks and placement.
    void Init(const Zozu::Springboard* record);

    /// The table of an animation set's boards, built with its states and transitions on first use;
    /// null when there is no memory for it.
    static xAnimTable* CreateAnimTable(unsigned long long setUid);
    /// Forgets the set's table; a set without one changes nothing.
    static void RemoveAnimTable(unsigned long long setUid);
    /// Reset, visibility and collision events.
    static void EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

    /// Transition tests and callbacks of the table; the context is the board.
    static uint32_t anCompressCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anLaunchCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anFailCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anChargeboardCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anIdleCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anCompressedCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    const Zozu::Springboard* asset = nullptr;
    State state = Idle;
    float anglePitch = 0.0f; ///< radians; an `Angle` of 90 degrees is level
    float angleYaw = 0.0f;   ///< radians
    /// The entity record the board is initialised from; the entity keeps pointing at it, so it lives
    /// as long as the board.
    Zozu::xEntAsset entAsset{};

private:
    void Place();
};

/// The board's update callback: the ordinary entity update, which also advances its animation.
void zSpringboard_Update(zSpringboard* board, zScene* scene, float dt);
