#pragma once
// The base of an NPC's components and the status their operations are given.

#include "Engine/Core/x/xVec3.h"

class xBase;
class zNPCBase;
namespace Zozu {
struct EventAny;
}

/// What the NPC last was: its status at the last restore or death.
enum eNPCStatus : int { eNPCStatus_Unknown = 0, eNPCStatus_SpawnedAndAlive = 1, eNPCStatus_Dead = 2 };

/// The NPC's last place, orientation and status, handed to its components.
struct zNPCStatus {
    xVec3 lastPos{0.0f, 0.0f, 0.0f};
    xVec3 lastOrientation{0.0f, 0.0f, 0.0f};
    eNPCStatus lastStatus = eNPCStatus_Unknown;
};

/// The base of an NPC's components: one concern of the NPC each, attached to the NPC it belongs to.
class zNPCComponent {
public:
    virtual ~zNPCComponent() = default;
    virtual void Attached(const zNPCStatus*) {}
    virtual void Detached(zNPCStatus*) {}
    virtual void Reset(const zNPCStatus*) {}
    virtual void AllAttached() {}
    virtual void PreUpdate(float) {}
    virtual void PostUpdate(float) {}
    virtual void Render() {}
    virtual void Paused() {}
    virtual void Resumed() {}
    /// Non-zero when the component handled the event.
    virtual int SystemEvent(xBase*, xBase*, unsigned int, Zozu::EventAny*) { return 0; }

    zNPCBase* owner = nullptr; ///< null while detached
};
