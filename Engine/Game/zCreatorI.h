#pragma once
// The makers of NPC components that an NPC type holds, one per component kind.

class zFactory;
class zNPCComponent;

/// Makes one kind of NPC component from the component factory.
class zCreatorI {
public:
    virtual ~zCreatorI() = default;
    /// A new, constructed component with no owner, or null when the factory has no room.
    virtual zNPCComponent* Create(zFactory* factory) = 0;
};
