#pragma once
// Gives movies the engine's own textures for the pictures they import by file name.

#include "Platform/UIMovie/GFxImageCreator.h"

namespace Scaleform {

class CustomImageCreator : public GFxImageCreator {
public:
    CustomImageCreator() { SetRefCountMode(1); }
    /// A picture in memory as it is; an imported one from the coordinator's bound texture of the
    /// name's last path component (null when there is none); anything else an empty image.
    GImageInfoBase* CreateImage(const GFxImageCreateInfo& info) override;
};

} // namespace Scaleform
