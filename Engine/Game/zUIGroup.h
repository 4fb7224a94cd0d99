#pragma once
// A page of a widget screen: a game object that bundles widgets, forwards to them every event it
// does not handle itself (to all of them, or to one picked at random), and changes pages by running
// transition scripts and waiting for them to finish before the next page is activated.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/UIWidget.h"

#include <cstdint>

/// Type index of UI groups.
constexpr uint32_t kUIGroupTypeIndex = 200;

/// The events a group handles itself.
constexpr unsigned int kEventUIGroupActivate = 0x1B0D2672;
constexpr unsigned int kEventUIGroupDeactivate = 0x8F188D7B;
constexpr unsigned int kEventUIGroupDeactivated = 0x5114C132;
constexpr unsigned int kEventUIGroupSetNextGroup = 0x98D9A3D1;
constexpr unsigned int kEventUIGroupGotoNextGroup = 0x14345EEA;
constexpr unsigned int kEventUIGroupGotoPreviousGroup = 0x867BC81A;
constexpr unsigned int kEventUIGroupSetTransitions = 0x6A59E043;

class zUIGroup : public World::xOGEntity {
public:
    /// Finds an object by id for a group; null uses the scene's lookup.
    using LookupFunction = xBase* (*)(unsigned long long id);
    /// Sends an event from one object to another; null uses the scene's event delivery.
    using EventFunction = void (*)(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

    static constexpr uint32_t kFlagActive = 0x01;
    static constexpr uint32_t kFlagLeftForward = 0x02;
    static constexpr uint32_t kFlagDeactivating = 0x04;
    static constexpr uint32_t kFlagGoingNext = 0x08;
    static constexpr uint32_t kFlagGoingPrevious = 0x10;
    static constexpr uint32_t kFlagRandom = 0x20;

    /// Frees the member list, then the object's model.
    ~zUIGroup() override;

    static LookupFunction lookupFunction;
    static EventFunction eventFunction;

    const Zozu::UI_Group* asset = nullptr;
    xBase** items = nullptr; ///< the members, resolved by zUIGroupSetup; empty slots are skipped
    int count = 0;
    uint32_t flags = 0;
    int toPrevious = 0;   ///< transition used when leaving back; -1 none
    int toNext = 0;       ///< transition used when leaving forward
    int fromNext = 0;     ///< transition used when re-entered from the next group
    int nextActivateTransition = 0;
    int nextDeactivateTransition = 0;
    float deactivateTimer = 0.0f; ///< seconds the running deactivation script still takes
    zUIGroup* nextGroup = nullptr;
    zUIGroup* previousGroup = nullptr;
};

/// Whether a group record's member and transition lists lie inside the record's blob.
bool zUIGroupRecordFits(const World::EntityHandleBase* handle, const Zozu::UI_Group* record);
/// Base, record, event callback and an empty member list of the record's size; false when the heap
/// has no room for the list.
bool zUIGroupInit(zUIGroup* group, const Zozu::UI_Group* record);
/// Resolves the members by id.
void zUIGroupSetup(zUIGroup* group);
/// Counts a running deactivation down and finishes it when its time is over.
void zUIGroupUpdate(xBase* group, struct xScene* scene, float dt);
/// The event callback of every group.
void zUIGroupEventCB(xBase* from, xBase* group, unsigned int event, Zozu::EventAny* params);
/// The group of a live object, or null when it is none.
zUIGroup* zUIGroupFrom(xBase* object);
