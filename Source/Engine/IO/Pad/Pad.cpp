/*
 * Matches registered devices with a small pool of attached pads. Devices put themselves on a list,
 * which CreateSlots sorts into a fixed order with one slot each; a slot points to a pad while its
 * controller is attached. In the frame loop PollAttached refreshes the snapshots and the connected
 * state, and UpdateSlots then detaches lost pads or attaches new ones. CreatePool has to come
 * before the devices register, and CreateSlots after.
 */
#include "Source/Engine/IO/Pad/Pad.h"

#include "Source/Engine/IO/Pad/ConsolePadDevice.h"
#include "Source/Engine/Memory/NewArray.h"

#include <cstdlib>

IO::Pad** g_ppAllPads = nullptr;
int g_NumOfDevicesAllocated = 0;
int gNumDeletionsThisFrame = 0;

namespace IO {

PadDevice* Pad::headDevice = nullptr;
Util::PoolArray<PadDevice*> Pad::devices;
Util::PoolListBase Pad::attachedList;

namespace {

using PadList = Util::PoolList<Pad>;

void NewPad(Pad& pad) {
    pad.isActive = false;
    pad.mDeviceID = 0;
    pad.device = nullptr;
    ResetNewPadInput(pad.istate);
}

// The caller must make sure that the slot is empty and the pool has a free entry, because the
// result of PushBack is used unchecked. Setting owner keeps the slot loops from attaching the
// device twice, and the immediate poll gives the pad a filled snapshot at once.
void Attach(PadDevice* device, int slot) {
    Pad& pad = PadList::Value(Pad::attachedList.PushBack());
    NewPad(pad);
    pad.device = device;
    device->owner = &pad;
    device->Poll(pad.istate);
    g_ppAllPads[slot] = &pad;
}

// The slot must hold a pad. Clearing the device's owner lets it attach again later. The slot
// stores the pad and not its list node, so the node is found by address, and the loop ends at once
// because the erased node must not be followed.
void Detach(int slot) {
    Pad* pad = g_ppAllPads[slot];
    if (pad->device) pad->device->owner = nullptr;
    pad->device = nullptr;
    for (Util::NodeHeader* n = Pad::attachedList.First(); n != Pad::attachedList.End(); n = n->next) {
        if (&PadList::Value(n) == pad) {
            Pad::attachedList.Erase(n);
            break;
        }
    }
    g_ppAllPads[slot] = nullptr;
}

} // namespace

void ResetNewPadInput(PadInput& input) {
    input.padLayout = PL_WII;
    input.padSubLayout = PSL_NONE;
    input.Reset();
    // Never written afterwards on this console; a defined value all the same.
    input.stick[0].normMag = input.stick[1].normMag = 0.0f;
}

void PadDevice::Register() {
    registryNext = Pad::headDevice;
    Pad::headDevice = this;
}

// Polls into a throwaway snapshot for its side effects: the device updates its own state, such as
// connected, without any pad being involved.
int PadDevice::PollScratch() {
    PadInput scratch;
    ResetNewPadInput(scratch);
    Poll(scratch);
    return scratch.flags;
}

int Pad::GetDevicePort() const {
    const ConsolePadDevice* console = ConsolePadDevice::Find(device);
    return console ? console->port : 0;
}

// Compares instead of subtracting, so extreme priorities cannot overflow. The order field decides
// between equal priorities, which matters because qsort is not stable.
int PadNS::DeviceSortCompare(const void* a, const void* b) {
    const auto* x = static_cast<const DeviceSortValue*>(a);
    const auto* y = static_cast<const DeviceSortValue*>(b);
    if (x->priority != y->priority) return x->priority < y->priority ? -1 : 1;
    if (x->order != y->order) return x->order < y->order ? -1 : 1;
    return 0;
}

void Pad::CommitDeviceRegistry() {
    int count = 0;
    for (PadDevice* d = headDevice; d; d = d->registryNext) ++count;
    // Cleared first, so that the early returns below leave an empty registry with a count of 0.
    devices = Util::PoolArray<PadDevice*>{};
    g_NumOfDevicesAllocated = 0;
    if (count == 0) return;
    Util::StackPoolArray<PadNS::DeviceSortValue> sort(count);
    // The list runs from the most recent registration: the first registered gets order 0.
    int position = 0;
    // With A, B and C registered in that order, the list runs C, B, A and count is 3, so they get
    // orders 2, 1 and 0. At equal priority the sort then puts A first.
    for (PadDevice* d = headDevice; d; d = d->registryNext, ++position) sort.PushBack({d, d->priority, count - 1 - position});
    std::qsort(sort.pool, static_cast<size_t>(count), sizeof(PadNS::DeviceSortValue), PadNS::DeviceSortCompare);
    PadDevice** block = NewArray<PadDevice*>(Memory::GlobalHeapMain, eMemMgrTag_IO, static_cast<unsigned long>(count));
    if (!block) return;
    devices.pool = block;
    devices.poolSize = count;
    for (int i = 0; i < count; ++i) devices.PushBack(sort[i].device);
    g_NumOfDevicesAllocated = count;
}

void Pad::CreatePool() {
    PadList::TakePool(attachedList, kPoolSize, eMemMgrTag_IO);
    // Forgets earlier registrations, so a device registered before this call would get no slot.
    headDevice = nullptr;
}

void Pad::CreateSlots() {
    CommitDeviceRegistry();
    if (g_NumOfDevicesAllocated == 0) return;
    g_ppAllPads = NewArray<Pad*>(Memory::GlobalHeapMain, eMemMgrTag_IO, static_cast<unsigned long>(g_NumOfDevicesAllocated));
    if (!g_ppAllPads) {
        g_NumOfDevicesAllocated = 0;
        return;
    }
    for (int i = 0; i < g_NumOfDevicesAllocated; ++i) {
        g_ppAllPads[i] = nullptr;
        PadDevice* d = devices[i];
        if (d->owner) continue;
        // This poll brings connected up to date before it is tested. Devices beyond the pool's
        // capacity keep an empty slot.
        d->PollScratch();
        if (d->connected && attachedList.size < attachedList.poolSize) Attach(d, i);
    }
}

void Pad::PollAttached() {
    for (Util::NodeHeader* n = attachedList.First(); n != attachedList.End(); n = n->next) {
        Pad& pad = PadList::Value(n);
        if (pad.device) pad.device->Poll(pad.istate);
    }
}

void Pad::UpdateSlots() {
    gNumDeletionsThisFrame = 0;
    if (!g_ppAllPads) return;
    for (int i = 0; i < g_NumOfDevicesAllocated; ++i) {
        Pad* pad = g_ppAllPads[i];
        // Relies on the connected state left by the device's latest poll, so PollAttached should
        // run earlier in the frame.
        if (pad && pad->device && !pad->device->connected) {
            Detach(i);
            ++gNumDeletionsThisFrame;
        }
    }
    // No pad is attached in a frame that detached one.
    if (gNumDeletionsThisFrame > 0) return;
    for (int i = 0; i < g_NumOfDevicesAllocated; ++i) {
        PadDevice* d = devices[i];
        // Attached devices are skipped here because a second poll in the frame would shift their
        // flag history. With a full pool no free device is polled either.
        if (g_ppAllPads[i] || d->owner || attachedList.size == attachedList.poolSize) continue;
        if (d->PollScratch() & kPadPresentFlag) Attach(d, i);
    }
}

// Leaves the slot count and the device array alone: the null g_ppAllPads marks the slots as gone,
// and DestroyRegistry frees the rest.
void Pad::DestroySlots() {
    if (!g_ppAllPads) return;
    for (int i = 0; i < g_NumOfDevicesAllocated; ++i)
        if (g_ppAllPads[i]) Detach(i);
    DeleteArray(Memory::GlobalHeapMain, g_ppAllPads, static_cast<unsigned long>(g_NumOfDevicesAllocated));
    g_ppAllPads = nullptr;
}

void Pad::DestroyRegistry() {
    // Normally the slots went when the frame loop ended; if not, they go now, without the devices.
    if (g_ppAllPads) DeleteArray(Memory::GlobalHeapMain, g_ppAllPads, static_cast<unsigned long>(g_NumOfDevicesAllocated));
    g_ppAllPads = nullptr;
    DeleteArray(Memory::GlobalHeapMain, devices.pool, static_cast<unsigned long>(devices.poolSize));
    devices = Util::PoolArray<PadDevice*>{};
    g_NumOfDevicesAllocated = 0;
    PadList::GivePool(attachedList);
}

Pad* GetPadFromPort(unsigned int port) {
    // The argument is a slot index in the sorted device order, which need not equal the console
    // port from GetDevicePort. A negative value converted to unsigned becomes huge and fails the
    // range test.
    if (!g_ppAllPads || port >= static_cast<unsigned int>(g_NumOfDevicesAllocated)) return nullptr;
    return g_ppAllPads[port];
}

Pad* GetAttachedPadFromPort(unsigned int port) {
    Pad* pad = GetPadFromPort(port);
    return pad && pad->device ? pad : nullptr;
}

} // namespace IO
