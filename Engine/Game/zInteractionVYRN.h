#pragma once
// The base of every device a player can use (a ledge, a crank, a push block, ...): a game object that
// offers itself as a context action while a player's interaction manager collects, is made current,
// walks the player to its start pose, is started, updated each frame and stopped. Each device class
// overrides what it does differently; the base answers as a device that does nothing.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/ePlayerName.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/RecordMembers.h"

class zAnimPackage;
class zPlayer;

class zInteractionVYRN : public World::xOGEntity {
public:
    /// The events that let a device draw its icons, or stop it.
    static constexpr uint32_t kEventEnableIcons = 0xE2767287;
    static constexpr uint32_t kEventDisableIcons = 0xCE41A4C6;

    /// The device's interaction type (1 ledge grab, 4 push/pull, 15 step-up, ...).
    virtual int GetType() { return type; }
    /// The player may start the device: it is alive, nobody is on the way to it, the player is not
    /// the one it skips and is not flying the cheat.
    virtual bool CanStart(zPlayer* player);
    /// After the scene's load.
    virtual void Setup() {}
    /// Usable again by everybody.
    virtual void Reset();
    /// Every frame while the device is active.
    virtual void Update(float) {}
    /// Every frame from the scene update, while the game runs and the device is not culled.
    virtual void TimeStep(float) {}
    /// The player has reached the start pose and begins.
    virtual void Start(zPlayer* p) { player = p; }
    /// The player stops using the device.
    virtual void Stop(zPlayer*) { starting = false; }
    /// A manager has made the device current; its player is on the way.
    virtual void Starting() { starting = true; }
    /// Brings the player a frame's step nearer the start pose; true once it stands there.
    virtual bool MoveToInteraction(zPlayer* p, float dt) { return DefaultMoveToInteraction(p, dt); }
    /// Where the player starts, and the way it faces there: by default where it stands and faces.
    virtual void GetStartPosition(zPlayer* p, xVec3& out);
    virtual void GetStartDirection(zPlayer* p, xVec3& out);
    /// The three kinds of context offer the device may make to the player this frame.
    virtual void ContextCheckForNavigation(zPlayer*) {}
    virtual void ContextCheckForActivity(zPlayer*) {}
    virtual void ContextCheckForPresence(zPlayer*) {}
    /// The context action the device offers (also its priority); 0 for none.
    virtual int GetContextID() { return 0; }
    /// The device's animation package for a character, or null.
    virtual zAnimPackage* GetAnimPackage(ePlayerName) { return nullptr; }
    /// Shows the device's model (its render state refreshed first when it is partly shown), or hides
    /// it and stops the effects of its current animation; nothing without a model.
    virtual void SetVisible(bool visible);
    /// "Reset", "Interaction Enable" and "Interaction Disable"; other events are the device's own.
    virtual void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters);

    /// The base's share of every device's Init: its record's base, the devices' event callback and
    /// its record's event links.
    void InitDevice(const Zozu::xBaseAsset& base, const Zozu::LinkAsset& links);
    /// Turns the player toward the start direction at 4π per second and walks it toward the start
    /// position at 24 units per second; true once both are reached.
    bool DefaultMoveToInteraction(zPlayer* p, float dt);
    /// Offers the player the presence action `id` on this device; false while no offer is free.
    bool OfferPresence(zPlayer* p, uint8_t id);

    int type = 0;                          ///< the interaction type a class without its own GetType answers
    zPlayer* player = nullptr;             ///< who started the device last; kept after Stop
    bool alive = true;                     ///< the device may be started
    bool starting = false;                 ///< a player is on the way to it or using it
    zPlayer* thisPlayerSkipsMe = nullptr;  ///< the one player the device refuses
};

/// The event callback of every device: hands the event to its HandleEvent.
void zInteractionEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

/// Whether a device's record fits its blob together with the uids it lists (its trigger volumes).
template <typename Record>
bool zInteractionRecordFitsWithIds(const World::EntityHandleBase* handle, const Record* record, const World::ArrayMember& ids) {
    return World::xOGEntityRecordFits(handle, record) && World::BlobSpan::Of(handle).Holds(ids.data.Get(), ids.count.Get(), sizeof(uint64_t));
}
