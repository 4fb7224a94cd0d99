/*
 * Fixes only the model instance, 16 bytes in; the other fields stay as stored.
 */
#include "Engine/Schema/UIDModelReference.h"

namespace Zozu {

bool UIDModelReference::Fix(Fixup& fixup, uint32_t at) {
    return World::ModelInstanceAsset::Fix(fixup, at + offsetof(UIDModelReference, mia));
}

} // namespace Zozu
