#pragma once
// The script spawn-point pool: 256 spawn points that game code borrows, initialises from a placed
// spawn point, lets play and gives back. A given-back slot frees itself once its effect has played
// out; with every slot lent, one given back but still finishing is reclaimed. Every lending bumps
// the slot's generation, so a borrower holding an old generation cannot touch the next effect.

#include <cstdint>

namespace FX {
struct zFXSpawn;
}

class zFXScriptSpawnPtMgr {
public:
    static constexpr uint32_t kSlotCount = 256;

    /// Builds the pool for the scene (after the widget pools) and opens it.
    static void Setup();
    /// A slot's spawn point, marked lent, or null (pool closed, or nothing free or reclaimable).
    /// `name` is the caller's label for traces.
    static FX::zFXSpawn* GetNewPoolSpawnPoint(const char* name);
    /// Gives a borrowed spawn point back: a soft stop, detached; the slot frees itself when the effect
    /// has ended. Null, a point of no slot, or a closed pool do nothing.
    static void ReturnPoolSpawnPoint(FX::zFXSpawn* usedSpawnPt);
    /// The same, refused when the slot has been lent again since `generation`.
    static void ReturnPoolSpawnPoint(FX::zFXSpawn* usedSpawnPt, uint32_t generation);
    /// Stops the effect lent at `generation` at once and frees its slot, as a reset does for every
    /// slot; refused when the slot has been lent again since.
    static void ReleasePoolSpawnPoint(FX::zFXSpawn* usedSpawnPt, uint32_t generation);
    /// Whether `point` is still the effect lent at `generation`.
    static bool IsCurrent(const FX::zFXSpawn* point, uint32_t generation);
    /// Frees the slots whose effect ended after their return and updates every other lent slot.
    static void UpdateAll(float dt);
    /// Kills and frees every lent slot.
    static void Reset();
    /// As Reset, then closes the pool until the next Setup.
    static void SceneExit();
    /// The placed spawn point of that id (a template to Init a borrowed one from), or null.
    static FX::zFXSpawn* FindTemplate(uint64_t id);
    /// Slots lent now (0 while the pool is closed).
    static int LentCount();
    /// The slot of a pooled spawn point, or -1.
    static int SlotOf(const FX::zFXSpawn* point);
};
