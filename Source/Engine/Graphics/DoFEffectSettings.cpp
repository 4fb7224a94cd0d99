/*
 * Holds the one global depth-of-field record, disabled until something sets it.
 */
#include "Source/Engine/Graphics/DoFEffectSettings.h"

namespace Graphics {
DoFEffectSettings GlobalDoFSettings;
}
