// A node of no kind of its own has nothing to attach: the base only records that it is attached, and
// every kind that takes part in rendering does its part in its own RenderAttach and RenderDetach.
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
