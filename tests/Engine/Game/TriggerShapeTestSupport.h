#pragma once
// Triggers and polygonal volumes made in a memory level from records written in place, for the
// shape tests and the benchmark.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zPolygonalVolume.h"
#include "Engine/Game/zTrigger.h"

#include <cstring>
#include <initializer_list>
#include <vector>

/// A trigger over its own record, frame and observer table.
struct ShapeTrigger {
    zTrigger trigger;
    zTriggerObserver* slots[zTrigger::kObserverSlots] = {};
    xEntFrame frame{};
};

/// Writes big-endian floats into a trigger record at `at`.
inline void ShapePutFloats(Zozu::zTriggerAsset* record, uint32_t at, std::initializer_list<float> values) {
    for (float v : values) {
        reinterpret_cast<BE<float>*>(reinterpret_cast<uint8_t*>(record) + at)->operator=(v);
        at += 4;
    }
}

/// A trigger of `kind` whose shape union (from offset 256) holds `shape`.
inline void ShapeMakeTrigger(ShapeTrigger& s, uint8_t kind, std::initializer_list<float> shape) {
    auto* record = static_cast<Zozu::zTriggerAsset*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(Zozu::zTriggerAsset), 0, eMemMgrTag_Trigger));
    record->ent.subtype = kind;
    ShapePutFloats(record, 256, shape);
    s.trigger.asset = &record->ent;
    s.trigger.subType = kind;
    s.trigger.frame = &s.frame;
    s.trigger.observers = s.slots;
    s.trigger.SetFrameFromTransform();
}

/// A volume record with its vertices behind it, in the memory level, and the volume set up from it.
inline void ShapeMakeVolume(zPolygonalVolume& volume, const std::vector<xVec3>& points, float height) {
    const uint32_t bytes = static_cast<uint32_t>(sizeof(Zozu::zPolygonalVolumeAsset) + points.size() * 12);
    auto* record = static_cast<Zozu::zPolygonalVolumeAsset*>(xMemAlloc(Memory::GlobalHeapMain, bytes, 0, eMemMgrTag_Volume));
    auto* words = reinterpret_cast<BE<float>*>(record + 1);
    for (size_t i = 0; i < points.size(); ++i) {
        words[3 * i] = points[i].x;
        words[3 * i + 1] = points[i].y;
        words[3 * i + 2] = points[i].z;
    }
    record->Bounds.Points.count = static_cast<uint32_t>(points.size());
    record->Bounds.Points.data.Set(reinterpret_cast<unsigned char*>(record + 1));
    record->Height = height;
    volume.Init(record);
    volume.Setup();
}
