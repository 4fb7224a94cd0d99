// Waits for the renderer: attaching only records that the node is attached.
#include "Source/Engine/Graphics/Node.h"

namespace Graphics {

void Node::RenderAttach() { renderAttached = true; }
void Node::RenderDetach() { renderAttached = false; }

void Node::AttachForRendering() {
    attached = true;
    updateThread = true;
    RenderAttach();
}

void Node::DetachFromRendering() {
    attached = false;
    detachPending = false;
    RenderDetach();
}

} // namespace Graphics
