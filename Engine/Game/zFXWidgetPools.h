#pragma once
// The scene-wide widget instance pools that pooled spawn points take their widgets' instances from:
// one per widget kind, each handing out element numbers from 1 (element 0 is never lent).

#include "Engine/Game/NumberPool.h"

#include <cstdint>

namespace FX {

/// The widget kinds with instances, in the order of their pools.
enum class WidgetKind : int32_t { Particles, Objects, Lights, Decals, Ribbons, Shrapnel, Models, Count, None = -1 };

constexpr int kWidgetKindCount = static_cast<int>(WidgetKind::Count);

/// The kind of a generator of that type index; None for a sound-only widget or an unknown generator.
WidgetKind WidgetKindOfType(int32_t typeIndex);

/// The number pool of a kind.
NumberPool& WidgetNumberPool(WidgetKind kind);

/// Instance `number` of the kind's shared array; null for number 0, no kind, or outside a scene.
void* WidgetPoolElement(WidgetKind kind, uint32_t number);

/// Rings (and instance arrays of the built kinds) for all seven pools from the scene's memory; false (with a message) when one cannot be had,
/// which leaves every pool without a ring.
bool WidgetPoolsSceneInit();
/// Every pool without ring and numbers.
void WidgetPoolsSceneExit();

} // namespace FX
