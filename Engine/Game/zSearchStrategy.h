#pragma once
// A path search that advances one step at a time, run as a task by the search manager.

#include "Engine/Game/zSearchMap.h"

class zSearchMapLinkCostCalculator;

class zSearchStrategy {
public:
    virtual void Prepare(zSearchMap* map, zSearchMapNode* start, zSearchMapNode* goal) = 0;
    virtual void Step() = 0;
    virtual void Reset() = 0;
    virtual zSearchMap* GetCurrentMap() = 0;
    virtual bool IsDone() = 0;
    virtual bool FoundPath() = 0;
    virtual void GetPath(zSearchPath& path) = 0;
    virtual void SetCostCalculator(zSearchMapLinkCostCalculator* calculator) = 0;
    virtual void Cleanup() {}

protected:
    ~zSearchStrategy() = default;
};
