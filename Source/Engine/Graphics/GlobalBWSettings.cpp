/*
 * Gives the two settings their storage; the picture starts in colour.
 */
#include "Source/Engine/Graphics/GlobalBWSettings.h"

namespace Graphics {

bool GlobalBWSettings::Enabled = false;
float GlobalBWSettings::BlendFactor = 0.0f;

} // namespace Graphics
