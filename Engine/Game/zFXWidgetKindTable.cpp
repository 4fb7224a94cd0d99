#include "Engine/Game/zFXWidgetKinds.h"

namespace FX {

// One row per kind, each filled by the kind's own files.
const WidgetKindOps* WidgetKindOpsOf(WidgetKind kind) {
    switch (kind) {
    case WidgetKind::Particles: return &kParticleWidgetOps;
    case WidgetKind::Objects: return &kObjectWidgetOps;
    case WidgetKind::Lights: return &kLightWidgetOps;
    case WidgetKind::Decals: return &kDecalWidgetOps;
    case WidgetKind::Ribbons: return &kRibbonWidgetOps;
    case WidgetKind::Shrapnel: return &kShrapnelWidgetOps;
    case WidgetKind::Models: return &kModelWidgetOps;
    case WidgetKind::Count:
    case WidgetKind::None: break;
    }
    return nullptr;
}

} // namespace FX
