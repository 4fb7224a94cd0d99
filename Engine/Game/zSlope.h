#pragma once
// A slide slope: trigger volumes that turn a stretch of the level into a slide, a curve down it and
// a second line for the AI-driven characters. A character standing in one of the triggers is linked
// to the slope and offered the slide as a presence action; the slide action then asks the slope to
// carry it down, at a speed that keeps two sliders together.

#include "Engine/Game/zInteractionVYRN.h"

class xEnt;
class zAnimPackage;
class zVYRNPlayer;

namespace World {
class CurveEntity;
} // namespace World

namespace Zozu {
struct zSlopeAsset;
} // namespace Zozu

class zSlope : public zInteractionVYRN {
public:
    /// The interaction type and the context action of every slope.
    static constexpr int kInteractionType = 25;
    static constexpr int kContextID = 24;

    ~zSlope() override;
    int GetType() override { return kInteractionType; }
    /// Nobody starts a slope: it links the players who stand in it.
    bool CanStart(zPlayer*) override { return false; }
    /// The record, the event callback and the record's links.
    void Init(Zozu::zSlopeAsset* record);
    /// The trigger table for the record's count, then the values of the record.
    void Setup() override;
    void Reset() override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// Links a player standing in a trigger (once its cool-down has run out) and offers the slide.
    void ContextCheckForPresence(zPlayer* player) override;
    int GetContextID() override { return kContextID; }
    zAnimPackage* GetAnimPackage(ePlayerName name) override;

    /// The animation packages, the triggers, the speeds, the alive flag and the curves of the record.
    void LoadValuesFromAsset();
    /// The record is usable and the slope has its triggers and both curves.
    bool Usable() const;
    /// The point lies in one of the slope's triggers.
    bool Contains(const xVec3& point) const;
    /// A frame's slide down the slope for the player's slide action: the player's frame moves along
    /// the slope at the speed its partner's distance asks for, times `slowDownRatio` (at most 1),
    /// sinks a little and turns to face down the curve.
    void MovePlayerDownSlope(float dt, zVYRNPlayer* player, float slowDownRatio);

    World::CurveEntity* SlopeCurve = nullptr;
    World::CurveEntity* AICurve = nullptr;
    bool Alive = false;
    float SlideSpeed = 0.0f;
    float MoveLRSpeed = 0.0f; ///< the record's lateral speed; no motion reads it
    float MoveLRAccel = 0.0f; ///< the record's lateral acceleration; no motion reads it
    Zozu::zSlopeAsset* asset = nullptr;
    xEnt** triggers = nullptr; ///< triggerCount entries, null where an id names no trigger; null for none
    uint32_t triggerCount = 0;
    zAnimPackage* boskAnimSlide = nullptr;
    zAnimPackage* osricAnimSlide = nullptr;
    zAnimPackage* joryAnimSlide = nullptr;
    zAnimPackage* quibAnimSlide = nullptr;

private:
    /// The trigger table sized for `count` entries, all null; the old one goes.
    void MakeTriggerTable(uint32_t count);
    void FreeTriggerTable();
};

/// Where the slope tests a character: its proxy's position, or its frame's without a proxy.
xVec3 zSlopeTestPosition(const zPlayer* player);
