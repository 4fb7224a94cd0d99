// Waits for the UI movie layer: there are no movie scripts to reach, textures to load or allocator
// to switch yet.
#include "Source/Engine/Scaleform/SFWrap.h"

namespace Scaleform {

void SFWrap_SetASVariable(Movie*, const char*, int) {}
void SFWrap_InvokeASFunc(Movie*, const char*, unsigned int, const ASValue*) {}
void SFWrap_LoadTextures() {}
void SFWrap_DisableExtendedMemAllocator() {}

} // namespace Scaleform
