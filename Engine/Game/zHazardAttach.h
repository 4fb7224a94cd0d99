#pragma once
// What a grab hazard's animation player and the effects of its states see of it: the hazard's model,
// matrix, movement and sound position. A hazard is a device, not an entity with a frame, so it
// answers through this small attachment, which carries the hazard's id for the animation trace.

#include "Engine/Core/x/xEffectAttachIntf.h"

/// The answers a hazard gives its attachment.
class zHazardAttachSource {
public:
    virtual World::xOGModel* HazardAttachModel() = 0;
    virtual const xMat4x3* HazardAttachMat() = 0;
    virtual const xVec3* HazardAttachDPos() = 0;
    virtual const xVec3* HazardSoundPosition() const = 0;

protected:
    ~zHazardAttachSource() = default;
};

class zHazardAttach final : public xEffectAttachIntf {
public:
    /// Binds the attachment to its hazard; `hazard` is the same object as `source`.
    void Bind(xBase* hazardObject, zHazardAttachSource* answers) {
        hazard = hazardObject;
        source = answers;
        id = hazardObject->id;
    }
    World::xOGModel* GetAttachModel() override { return source ? source->HazardAttachModel() : nullptr; }
    const xMat4x3* GetAttachMat() override { return source ? source->HazardAttachMat() : nullptr; }
    const xVec3* GetAttachDPos() override { return source ? source->HazardAttachDPos() : nullptr; }
    const xVec3* GetSoundPosition() const override { return source ? source->HazardSoundPosition() : nullptr; }
    const SurfaceGamePlay* GetSurface() const override { return nullptr; }

    /// The hazard whose animation player hands this attachment to a table's conditions.
    static xBase* HazardOf(void* animObject) {
        return animObject ? static_cast<zHazardAttach*>(static_cast<xEffectAttachIntf*>(animObject))->hazard : nullptr;
    }

    xBase* hazard = nullptr;
    zHazardAttachSource* source = nullptr;
};
