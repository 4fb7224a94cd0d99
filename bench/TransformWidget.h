#pragma once
// A UI widget for the benchmarks whose drawing builds its transform, as every real widget's drawing
// starts.

#include "Engine/Game/zUI.h"

#include <benchmark/benchmark.h>

class TransformWidget : public zUI {
public:
    uint64_t GetSortKey() const override { return id; }
    void DoRender() const override {
        Math::Matrix43 m;
        GetTransform(m);
        benchmark::DoNotOptimize(m);
    }
};
