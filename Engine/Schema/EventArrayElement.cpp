/*
 * Fixes an event entry by treating it as a typed pointer.
 */
#include "Engine/Schema/EventArrayElement.h"

namespace Zozu {

bool EventArrayElement::Fix(Fixup& fixup, uint32_t at) { return fixup.Typed(at, "v"); }

} // namespace Zozu
