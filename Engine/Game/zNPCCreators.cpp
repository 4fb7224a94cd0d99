// The component makers the NPC kinds share.
#include "Engine/Game/zCreator.h"
#include "Engine/Game/zNPCBTManager.h"
#include "Engine/Game/zNPCCombat.h"
#include "Engine/Game/zNPCExtraModel.h"
#include "Engine/Game/zNPCPerception.h"
#include "Engine/Game/zNPCQuickTimeCombat.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zNPCSingleSteering.h"
#include "Engine/Game/zNPCSwarmSteering.h"

namespace zNPCCreators {

// The function-local static is built on the first call and the same instance is returned from then
// on, so types can share the pointer and must not delete it.
zCreatorI* BTManager() {
    static zCreator<zNPCBTManager, 1> creator;
    return &creator;
}

zCreatorI* SingleSteering() {
    static zCreator<zNPCSingleSteering, 7> creator;
    return &creator;
}

zCreatorI* SwarmSteering() {
    static zCreator<zNPCSwarmSteering, 7> creator;
    return &creator;
}

zCreatorI* Perception() {
    static zNPCPerceptionCreator creator;
    return &creator;
}

zCreatorI* Combat() { return &gNPCCombatCreator; }

zCreatorI* QuickTimeCombat() { return &gNPCQuickTimeCombatCreator; }

zCreatorI* ExtraModel() { return &gNPCExtraModelCreator; }

} // namespace zNPCCreators

// Swarm steering and the extra model are not set here. A kind that wants swarm steering must
// assign it after this call, which overwrites steeringCreator. The allocate function is also left
// alone, and zNPCDefinitions_Create refuses a type without one.
void zNPCTypeSetGenericParameters(zNPCType& type) {
    type.hasEntity = true;
    type.logicCreator = zNPCCreators::BTManager();
    type.steeringCreator = zNPCCreators::SingleSteering();
    type.perceptionCreator = zNPCCreators::Perception();
    type.combatCreator = zNPCCreators::Combat();
    type.quickTimeCombatCreator = zNPCCreators::QuickTimeCombat();
}
