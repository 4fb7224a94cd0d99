#pragma once
// A decal emitter: a placed object holding a ready emission context for the decal store and a rate
// limiter, so that effect spawn points, projectiles and NPC behaviours only ask for a mark at a
// matrix, on the level or on a model. It has no update, position or drawing of its own.

#include "Engine/Core/x/xDecal.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xResponseCurve.h"

#include <cstdint>

namespace Zozu {
struct Decal;
struct EventAny;
} // namespace Zozu
namespace World {
class xOGModel;
}

class zDecal : public World::xOGEntity {
public:
    static constexpr int kMaxEmitters = 64;
    /// The owner of marks whose emitter was never given one.
    static constexpr uint32_t kOwnerFoot = 0x464F4F54; // "FOOT"

    /// Makes the emitter findable by its id; false when the table is full.
    static bool Register(zDecal* emitter);
    /// The emitter of that id, or null.
    static zDecal* Find(uint64_t id);
    /// Forgets every emitter (scene exit).
    static void Reset();
    /// The owner id of an owner object: its engine address (a stable fold of the address for an
    /// object outside the engine's arenas).
    static uint32_t OwnerId(const void* owner);

    /// (Re)builds the emission context, curve and timer from the record.
    void init(const Zozu::Decal* record);
    void Init(const Zozu::Decal* record) { init(record); }
    /// Leaves the table of emitters, then goes.
    void Deactivate() override;

    /// A new owner; the next emission happens at once.
    void setowner(uint32_t ownerId);
    void setowner(const void* newOwner) { setowner(OwnerId(newOwner)); }
    /// A rate-limited mark on the level at `matrix`.
    void emit(const xMat4x3& matrix);
    /// A rate-limited mark on `model` at `matrix`; it follows the model.
    void emit(const xMat4x3& matrix, const World::xOGModel* model);

    static void EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

    xResponseCurve curve{};
    float* curveNodes = nullptr; ///< the record's nodes as native floats, on the scene's memory
    xDecal::emit_context emitInfo{};
    float nextEmit = 0.0f;
    const Zozu::Decal* asset = nullptr;
    /// Emissions let through by the rate limiter, and the latest one's placement.
    int emitCount = 0;
    xMat4x3 lastMatrix{};
    const World::xOGModel* lastModel = nullptr;

private:
    /// The rate limiter; true when an emission may go ahead now.
    bool Ready();
};
