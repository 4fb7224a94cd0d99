// Waits for the renderer: attaching only records that the node is attached.
#include "Source/Engine/Graphics/Node.h"

namespace Graphics {

void Node::RenderAttach() { renderAttached = true; }
void Node::RenderDetach() { renderAttached = false; }

} // namespace Graphics
