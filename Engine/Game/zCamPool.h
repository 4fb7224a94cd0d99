#pragma once
// Camera pools: each placed-camera kind keeps a few ready-made cameras of the scene that its level
// objects borrow and hand to a viewport's camera group. A camera is free again once it no longer
// runs and no group shows it; nothing hands it back.

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xMemMgr.h"

#include <new>

class zCamPoolBase;

/// Cameras one pool holds at most.
constexpr int kCamPoolMaxCameras = 6;
/// Slots of the registry of pools.
constexpr int kCamPoolSlots = 8;

/// Every pool of the program, each in the first slot free when it was constructed.
extern zCamPoolBase* gCamPools[kCamPoolSlots];

class zCamPoolBase {
public:
    /// An empty pool, entered in the registry.
    zCamPoolBase();
    /// Leaves the registry.
    ~zCamPoolBase();
    zCamPoolBase(const zCamPoolBase&) = delete;
    zCamPoolBase& operator=(const zCamPoolBase&) = delete;

    /// The first free camera in cyclic order from `mNextCamera`. When none is free, camera 0 is taken
    /// over (the group showing it falls back to its default camera, then it is stopped) and the next
    /// search starts at 1. Null for an empty pool.
    xCam* Borrow();
    /// Lets every camera go: a group showing one falls back to its default camera, a running one stops.
    void ReleaseAll();
    /// Whether `cam` is one of this pool's cameras.
    bool Holds(const xCam* cam) const;

    /// Stops every running camera of every pool (scene setup, the viewports' scene setup, game setup).
    static void StopAllPools();
    /// Destroys every camera of every pool and forgets them: they are scene memory (scene exit).
    static void EmptyAllPools();

    xCam* mCameras[kCamPoolMaxCameras] = {};
    int mNumCameras = 0;
    int mNextCamera = 0;

protected:
    /// Whether there is room for another camera.
    bool HasRoom() const { return mNumCameras < kCamPoolMaxCameras; }
    /// Creates the camera and keeps it at the end; null (memory ran out) is reported and kept out.
    void Store(xCam* cam, const char* name);
};

/// The pool of one camera class.
template <typename T>
class zCamPool : public zCamPoolBase {
public:
    /// Makes one camera from the scene's memory and keeps it; a seventh is not made. The name is
    /// only for the report when memory runs out.
    void AddCamera(const char* name) {
        if (!HasRoom()) return;
        void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(T), alignof(T), eMemMgrTag_Camera);
        Store(memory ? new (memory) T() : nullptr, name);
    }
};
