#pragma once
// A direction marker: a placed position and Euler rotation that checkpoints, cameras, portals and
// several level devices read as a place and a facing. It can be moved and turned at run time until
// its next reset.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/LogicRecords.h"

/// Euler angles in radians.
struct Rotation3 {
    float yaw;
    float pitch;
    float roll;
};

class zDirection : public World::xOGEntity {
public:
    /// Takes the record's base and links and installs the event callback.
    virtual void Init(const Zozu::zDirectionAsset* record);
    /// Place and rotation from the record again.
    virtual void Reset();
    /// Reset, then "DebugReset" to every pry point, crank, water area and current of the scene that
    /// names this marker.
    virtual void DebugReset();
    /// Place and rotation from the record.
    virtual void Setup();
    /// "Reset" and "DebugReset"; other events are ignored.
    virtual void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* param);
    virtual void SetYaw(float yaw);
    virtual void SetPitch(float pitch);
    virtual void SetRoll(float roll);
    virtual void SetLocation(const xVec3* location);
    virtual void SetLocation(float x, float y, float z);
    /// (x, y, z) as yaw, pitch and roll.
    virtual void SetRotation(const xVec3* rotation);
    virtual const xVec3* GetLocation() const;
    virtual void GetLocation(xVec3* out) const;
    /// Yaw, pitch and roll as (x, y, z).
    virtual void GetRotation(xVec3* out) const;
    virtual void GetRotation(xQuat* out) const;
    virtual const Rotation3* GetRotation() const;
    virtual float GetYaw() const;
    virtual float GetPitch() const;
    virtual float GetRoll() const;

    /// The unit facing: the at row of the rotation, (sin yaw cos pitch, -sin pitch, cos yaw cos pitch).
    void GetDirection(xVec3* out) const;

    const Zozu::zDirectionAsset* asset = nullptr;
    xVec3 location{};
    Rotation3 rotation{};
};

/// The object as a direction marker; null when it is none.
zDirection* zDirectionOf(xBase* object);

/// Forwards an event to the marker's HandleEvent.
void DirectionEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* param);
