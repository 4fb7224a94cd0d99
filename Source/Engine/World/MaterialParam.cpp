/*
 * Relocates the value word of a parameter, whatever its type.
 */
#include "Source/Engine/World/MaterialParam.h"

namespace World {

bool MaterialParam::Fix(World::Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(MaterialParam, p), "p"); }

} // namespace World
