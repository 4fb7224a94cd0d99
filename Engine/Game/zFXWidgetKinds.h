#pragma once
// What a spawn point asks of each widget kind: one table of operations per kind, filled in by the
// kind's own files (zFXWidgetKindTable.cpp). A widget without an instance (a sound-only widget or an
// exhausted pool) plays its sound alone and is finished at once.

#include "Engine/Game/zFXWidgetPools.h"

#include <cstdint>

struct xMat4x3;
struct xVec3;

namespace FX {

struct zFXSpawn;

/// One kind's part of the widget contract. `element` is the widget's instance: element k (the widget's
/// lookup entry) of the spawn point's own array of the kind, or of the kind's shared pool array for a
/// pooled spawn point. Every entry but `instanceBytes` may be null (nothing to do; finished).
struct WidgetKindOps {
    /// Bytes of one instance; arrays of instances are zeroed before `make` constructs one in place.
    uint32_t instanceBytes;
    /// Parse: a look at widget i's record before the arrays are sized (e.g. a derived stop time).
    void (*parse)(zFXSpawn& spawn, uint32_t i);
    /// SetupLocal: make the instance of widget i.
    void (*make)(zFXSpawn& spawn, uint32_t i, void* element);
    /// StartFX: start it (it may move widget i to eFinishing); true with `soundPos` set when the
    /// widget's sound is to be placed there.
    bool (*start)(zFXSpawn& spawn, uint32_t i, void* element, xVec3* soundPos);
    /// UpdateAttachedFX: follow the attachment; `world` is the widget's frame on the spawn point.
    void (*follow)(zFXSpawn& spawn, uint32_t i, void* element, const xMat4x3& world, bool parentCulled);
    /// StopFX: stop emitting; `immediate` also removes what is alive where the kind allows it.
    void (*stop)(zFXSpawn& spawn, uint32_t i, void* element, bool immediate);
    /// IsFinished: nothing of the widget is left alive.
    bool (*isFinished)(const zFXSpawn& spawn, uint32_t i, const void* element);
    void (*setVisible)(zFXSpawn& spawn, uint32_t i, void* element, bool visible);
    /// Cleanup: give back what `make` took; the element may be made again later.
    void (*cleanup)(zFXSpawn& spawn, uint32_t i, void* element);
    /// SetForcedAgeRate: the pace the widget's live matter ages at.
    void (*setForcedAgeRate)(void* element, float rate);
};

/// The kind's operations, or null for no kind (a sound-only widget).
const WidgetKindOps* WidgetKindOpsOf(WidgetKind kind);

/// The kinds' tables, each defined in its kind's own files.
extern const WidgetKindOps kParticleWidgetOps;
extern const WidgetKindOps kObjectWidgetOps;
extern const WidgetKindOps kLightWidgetOps;
extern const WidgetKindOps kDecalWidgetOps;
extern const WidgetKindOps kRibbonWidgetOps;
extern const WidgetKindOps kShrapnelWidgetOps;
extern const WidgetKindOps kModelWidgetOps;

} // namespace FX
