#pragma once
// The base of every engine entity and, through the game's object class, of every game object: the
// live object made from a registered blob.

#include "Source/Engine/Util/NodeList.h"

#include <cstdint>

namespace World {

class EntityHandleBase;
struct Asset;

class Entity {
public:
    virtual ~Entity() = default;
    /// Called when the last reference to the handle is released; entities release what they hold
    /// and destroy themselves.
    virtual void Deactivate() {}
    virtual bool PollActivate() { return false; }
    virtual void UpdateMotion() {}
    /// Once per frame while the handle is on the update-render list.
    virtual void UpdateRender() {}
    virtual void RTUDebugReset(uint64_t, Asset&) {}

    /// Points the entity at another handle and takes that handle's type.
    void TotalHackReplaceHandle(EntityHandleBase* h);

    Util::NodeHeader ogSceneNode{};
    Util::NodeHeader ogUpdateNode{};
    uint32_t typeID = 0;
    EntityHandleBase* handle = nullptr;
};

} // namespace World
