#include "Engine/Game/zFXWidgetKinds.h"

namespace FX {

// One row per kind; a kind's files fill its row when they are built.
const WidgetKindOps* WidgetKindOpsOf(WidgetKind kind) {
    switch (kind) {
    case WidgetKind::Particles: return nullptr;
    case WidgetKind::Objects: return nullptr;
    case WidgetKind::Lights: return nullptr;
    case WidgetKind::Decals: return &kDecalWidgetOps;
    case WidgetKind::Ribbons: return nullptr;
    case WidgetKind::Shrapnel: return nullptr;
    case WidgetKind::Models: return nullptr;
    case WidgetKind::Count:
    case WidgetKind::None: break;
    }
    return nullptr;
}

} // namespace FX
