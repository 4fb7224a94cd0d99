/*
 * Puts the static builder into the scene graph and takes it out again. The detach is deferred
 * while Destroy frees the block at once, so Destroy must wait until the detach has run.
 */
#include "Source/Engine/Graphics/StaticHolder.h"

#include "Source/Engine/Graphics/SceneGraph.h"

namespace Graphics {

void StaticHolder::Attach() { builder.AttachForRendering(); }

void StaticHolder::TailDetach() {
    builder.attached = false;
    builder.detachPending = true;
    SceneGraph::TailDetachNode(&builder);
}

void StaticHolder::Destroy(Memory::AbstractAllocator& a) {
    a.freeCB(&a, builderMem, static_cast<unsigned long>(builderMemSize));
    builderMem = nullptr;
    builderMemSize = 0;
}

} // namespace Graphics
