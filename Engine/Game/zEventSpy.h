#pragma once
// The event spy: an editor object placed to watch events. In the game it keeps only its enabled
// state and a trap counter; its record's flags and lists are not acted on.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LogicRecords.h"

class zEventSpy : public World::xOGEntity {
public:
    /// Base from the record, the record kept, the event callback installed.
    virtual void Init(Zozu::zEventSpyAsset* record);
    /// The trap counter back to 0.
    virtual void Reset();
    /// The scene's set-up of the spy: as Reset.
    virtual void Setup();
    /// "Enable" and "Disable" set and clear the enabled bit, "Reset" and DebugReset reset; every
    /// other event is ignored.
    virtual void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);

    /// Forgets the spy list (at scene exit).
    static void DestroySpyList();

    Zozu::zEventSpyAsset* asset = nullptr;
    int32_t timesTrapped = 0;
    bool FlagLog = false;
    bool FlagLogStack = false;
    bool FlagAssert = false;
    bool FlagAssertOnce = false;
    bool FlagSound = false;
    bool FlagSkip = false;

    static zEventSpy** spyList;
    static int spyCount;
};

/// The spy's event callback: its HandleEvent.
void EventSpyEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
