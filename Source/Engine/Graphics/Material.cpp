/*
 * Passes a material's attach and detach on to the depot, after the base node's handling and only
 * while a depot exists.
 */
#include "Source/Engine/Graphics/Material.h"

#include "Source/Engine/Graphics/MaterialDepot.h"

namespace Graphics {

void Material::RenderAttach() {
    Node::RenderAttach();
    if (MaterialDepot::g_instance) MaterialDepot::g_instance->AttachMaterial(this);
}

void Material::RenderDetach() {
    Node::RenderDetach();
    if (MaterialDepot::g_instance) MaterialDepot::g_instance->DetachMaterial(this);
}

} // namespace Graphics
