#pragma once
// Attached controllers: the device registry, one slot per registered device, and the pads that
// attach to and detach from the slots as controllers come and go.

#include "Source/Engine/IO/Pad/PadDevice.h"
#include "Source/Engine/Util/PoolArray.h"
#include "Source/Engine/Util/PoolList.h"

namespace IO {

/// One attached controller: a device and its snapshot.
class Pad {
public:
    static constexpr int kPoolSize = 4;

    /// The console port of the pad's device, 0 when it has none (or it is not a console device).
    int GetDevicePort() const;

    /// Counts the registered devices, orders them by (priority, registration order) and sizes the slots.
    static void CommitDeviceRegistry();
    /// Every frame's work of the pad module.
    static void PollAttached();
    static void UpdateSlots();
    /// Start-up: the pool (stage 0) and the slots with the devices connected at start (stage 1).
    static void CreatePool();
    static void CreateSlots();
    /// Leaving the frame loop: detaches every pad and frees the slots.
    static void DestroySlots();
    /// Shut-down: frees the device array and the pool.
    static void DestroyRegistry();

    bool isActive = false;     ///< set by the player pad manager when a player takes the pad
    unsigned int mDeviceID = 0;
    PadInput istate;
    PadDevice* device = nullptr;

    static PadDevice* headDevice;                ///< registration list, most recent first
    static Util::PoolArray<PadDevice*> devices;  ///< the committed order
    static Util::PoolListBase attachedList;      ///< attached pads in attach order
};

/// The slot's pad, or null (slot empty or `port` not a slot).
Pad* GetPadFromPort(unsigned int port);
/// The same, but null also when the pad has no device.
Pad* GetAttachedPadFromPort(unsigned int port);

/// The new-pad snapshot: reset values, layout PL_WII, no extension.
void ResetNewPadInput(PadInput& input);

namespace PadNS {
/// One record of the registry sort.
struct DeviceSortValue {
    PadDevice* device;
    int priority;
    int order;
};
/// Ascending priority, then ascending registration order (a qsort comparator of DeviceSortValue).
int DeviceSortCompare(const void* a, const void* b);
} // namespace PadNS

} // namespace IO

extern IO::Pad** g_ppAllPads;          ///< one slot per registered device
extern int g_NumOfDevicesAllocated;    ///< number of slots
extern int gNumDeletionsThisFrame;     ///< pads detached in the current frame
