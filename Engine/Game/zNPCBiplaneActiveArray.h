#pragma once
// The enemy planes in flight, in activation order, which the players' radar and auto-aim read: one
// instance made on first use and never freed.

#include <cstdint>

class zNPCBiplane;

/// The active enemy planes.
struct zNPCBiplaneActiveArray {
    static constexpr uint32_t kMaxActive = 7;

    /// The one instance, made (zero-filled) on the first call.
    static zNPCBiplaneActiveArray* GetArray();
    /// Plane i, or null when i is not below `numActive`.
    static zNPCBiplane* GetElement(uint32_t i);
    /// Appends a plane; false, with a message, when the list is full or already holds it.
    static bool AddElement(zNPCBiplane* plane);
    /// Removes the plane and closes the gap, keeping the others' order; nothing for a plane not listed.
    static void RemoveElement(zNPCBiplane* plane);
    /// `numActive` of the instance.
    static uint32_t GetCount();

    zNPCBiplane* activeArray[kMaxActive];
    uint32_t numActive;
};
