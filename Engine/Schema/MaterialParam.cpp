/*
 * Relocates a material parameter's value word, 4 bytes into its record.
 */
#include "Engine/Schema/MaterialParam.h"

namespace World {

bool MaterialParam::Fix(Zozu::Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(MaterialParam, p), "p"); }

} // namespace World
