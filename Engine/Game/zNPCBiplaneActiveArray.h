#pragma once
// The enemy biplanes in flight, which the players' radar and auto-aim look for in story scenes.
//
// Waits for NPC types and behaviours: the enemy biplanes and their list of active planes; until they
// are built, whoever flies enemy planes lends the list here (the caller keeps it alive) and the list
// is read as it stands.

class xEnt;

struct zNPCBiplaneActiveArray {
    /// The active enemy planes, in order; null with a count of 0 ends the lending.
    static void Lend(xEnt* const* planes, int count);
    static int GetCount();
    /// Plane i of the list, or null outside it.
    static xEnt* GetElement(int i);
};
