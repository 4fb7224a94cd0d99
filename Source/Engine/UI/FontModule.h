#pragma once
// The engine font module: owns the immediate model every texture font draws its quads with, found
// on the first draw and given back at shut-down.

#include "Source/Engine/System/Module.h"

namespace World {
class EntityHandleBase;
}

namespace UI {

class FontModule : public System::Module {
public:
    FontModule();

    /// Gives back the reference this module took on the prototype, if any, and forgets it.
    void Shutdown(int stage) override;
    /// The handle of the prototype named by `prototypeID`, found (and its entity made when nobody
    /// holds it) on first use and looked up again when it left the registry; null while no immediate
    /// model has that id.
    World::EntityHandleBase* GetImmediatePrototypeHandle();

    /// Id of the immediate model that UI text is drawn with.
    static unsigned long long prototypeID;

    World::EntityHandleBase* immediatePrototypeHandle = nullptr;
    /// Whether the module made the prototype's entity and so holds one reference on it.
    bool holdsPrototype = false;
};

extern FontModule* fontModule;

} // namespace UI
