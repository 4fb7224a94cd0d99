/*
 * Presents the four console controller channels as pad devices. CreatePads starts the native
 * layer, then builds and registers one device per port; after that each Poll fills the caller's
 * snapshot and keeps the last two flag words in the device. The shared pads array owns the
 * devices, and Find uses it to tell them from other devices.
 */
#include "Source/Engine/IO/Pad/ConsolePadDevice.h"

#include "Platform/Console/Pad/Pad.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/IO/Pad/PadNative.h"
#include "Source/Engine/Memory/NewArray.h"

#include <cstdio>

namespace IO {

Util::PoolArray<ConsolePadDevice> ConsolePadDevice::pads;

void ConsolePadDevice::Poll(PadInput& input) {
    // The previous flags must be saved before they are overwritten, as the XOR below marks the
    // bits that differ: 0b0011 followed by 0b0110 gives 0b0101.
    oldFlags = flags;
    connected = PadNative::Poll(input, port);
    if (!connected) input.Reset();
    input.changed = input.flags ^ oldFlags;
    flags = input.flags;
}

void ConsolePadDevice::StartRumble(int channel, float) { WPADControlMotor(channel, PAD_MOTOR_RUMBLE); }
void ConsolePadDevice::StopRumble(int channel) { WPADControlMotor(channel, PAD_MOTOR_STOP); }

void ConsolePadDevice::CreatePads() {
    PadNative::Create();
    ConsolePadDevice* block = NewArray<ConsolePadDevice>(Memory::GlobalHeapMain, eMemMgrTag_IO, kPorts);
    // On failure pads stays empty, so Find returns null and StopAllRumble loops over nothing.
    if (!block) return;
    pads.pool = block;
    pads.poolSize = kPorts;
    pads.size = kPorts;
    for (int p = 0; p < kPorts; ++p) {
        ConsolePadDevice& d = block[p];
        std::snprintf(d.nameBuffer, sizeof d.nameBuffer, "ConsolePad%d", p);
        d.name = d.nameBuffer;
        d.priority = kPriority;
        d.connected = false;
        d.owner = nullptr;
        d.port = p;
        d.flags = d.oldFlags = 0;
        d.Register();
    }
    for (int p = 0; p < kPorts; ++p) block[p].PollScratch();
}

void ConsolePadDevice::DestroyPads() {
    // The pads were detached when the frame loop ended; the pad module frees its own at shut-down.
    for (PadDevice** link = &Pad::headDevice; *link;) {
        if (Find(*link)) *link = (*link)->registryNext;
        else link = &(*link)->registryNext;
    }
    DeleteArray(Memory::GlobalHeapMain, pads.pool, static_cast<unsigned long>(pads.poolSize));
    pads = Util::PoolArray<ConsolePadDevice>{};
}

void ConsolePadDevice::StopAllRumble() {
    for (int p = 0; p < pads.size; ++p) pads[p].StopRumble(pads[p].port);
}

const ConsolePadDevice* ConsolePadDevice::Find(const PadDevice* device) {
    for (int p = 0; p < pads.size; ++p)
        if (&pads[p] == device) return &pads[p];
    return nullptr;
}

} // namespace IO
