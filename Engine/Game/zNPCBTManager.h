#pragma once
// The logic of the behaviour-driven NPCs: it restarts and ticks the NPC's trees, turns a few level
// events into blackboard writes, clears the one-frame event flags after every update, and enters the
// NPC in the players' combat rosters by the kind its template names.

#include "Engine/Game/zNPCLogic.h"

class zNPCBTClientBase;

class zNPCBTManager : public zNPCLogic {
public:
    /// Enters the roster the template's kind names.
    void Attached(const zNPCStatus* status) override;
    /// Leaves that roster, ends the running tasks and forgets the client.
    void Detached(zNPCStatus* status) override;
    /// Restarts the trees from their roots.
    void Reset(const zNPCStatus* status) override;
    /// Takes the NPC's client and starts its trees.
    void AllAttached() override;
    /// Returns the one-frame event flags to 0.
    void PostUpdate(float dt) override;
    /// The client's observers first, then the routing table; non-zero when handled.
    int SystemEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) override;
    /// One pass of the trees.
    void Update(float dt) override;

    zNPCBTClientBase* btClient = nullptr; ///< not owned: the NPC owns its client
};
