#pragma once
// The logic of the enemy planes: it starts, restarts and ticks the plane's trees and answers the
// set-target and clear-target events on the plane's blackboard.

#include "Engine/Game/zCreator.h"
#include "Engine/Game/zNPCLogic.h"

class zNPCBTClientBase;

/// "Biplane Set Target": the parameters' first 64 bits name the new target.
constexpr unsigned int kBiplaneEventSetTarget = 0x0494E06E;
/// "Biplane Clear Target".
constexpr unsigned int kBiplaneEventClearTarget = 0xB84ABF39;

/// An enemy plane's logic component.
class zNPCBiplaneBTManager : public zNPCLogic {
public:
    /// Ends the running tasks and forgets the client (the plane owns it).
    void Detached(zNPCStatus* status) override;
    /// Restarts the trees from their roots.
    void Reset(const zNPCStatus* status) override;
    /// Takes the plane's client and starts its trees.
    void AllAttached() override;
    /// The target events, else the client's observers; non-zero when handled.
    int SystemEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) override;
    /// One pass of the trees.
    void Update(float dt) override;

    zNPCBTClientBase* btClient = nullptr; ///< not owned; null until all components are attached
};

/// The enemy planes' maker of logic components (factory memory type 1).
extern zCreator<zNPCBiplaneBTManager, 1> gNPCBiplaneBTManagerCreator;
