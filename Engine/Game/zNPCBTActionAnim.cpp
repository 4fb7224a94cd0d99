/*
 * Picks an animation state by movement type, starts it on an entity and tells when it has played
 * out. SetAnimation fills in the name, id and blend that Start hands to the entity, so it has to
 * run first. Start also asks IsAnimationStopped, so that a finished state can be started again.
 */
#include "Engine/Game/zNPCBTActionAnim.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zNPCEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <iterator>

namespace {

/// The state of each movement type; null where the caller's name is taken.
constexpr const char* kMoveTypeStates[] = {"MOSEY", "WALK", "JOG", "RUN", nullptr, "STALK", "ATTACK_RUN", nullptr};
constexpr float kMoveAnimBlendTime = 0.2f;

} // namespace

void zNPCBTActionAnim::SetAnimation(Zozu::eNPCMoveType moveType, const char* customName, const char* defaultName) {
    const char* name = defaultName;
    // The size test guards the table index. A type with a null entry, such as 4, or one past the
    // eight entries goes on to the custom test and then keeps the default name.
    if (moveType < std::size(kMoveTypeStates) && kMoveTypeStates[moveType]) name = kMoveTypeStates[moveType];
    else if (moveType == Zozu::eNPCMoveType_Custom && customName && customName[0]) name = customName;
    animationName = name;
    animStateID = name ? xStrHash(name) : 0;
    blendTime = kMoveAnimBlendTime;
    animStartTime = 0.0f;
}

bool zNPCBTActionAnim::IsAnimationStopped(const zNPCEntity* entity) const {
    const xAnimPlay* play = entity && entity->ogModel ? entity->ogModel->Anim : nullptr;
    const xAnimSingle* single = play && play->Single ? &play->Single[0] : nullptr;
    const xAnimState* state = single ? single->State : nullptr;
    if (!state || !state->Data) return true;
    // A different state on the model means the chosen one is not what is being measured; with an
    // id of 0 whatever plays is measured.
    if (animStateID && animStateID != state->ID) return false;
    if (state->Flags & AnimState_EndMask) return false;
    if (single->Time < state->Data->Duration) return false;
    // Both the time and the speed must agree: a 2-second state at 1.5 has not stopped, and at 2.0
    // it has only once its speed is 0.
    return single->CurrentSpeed == 0.0f;
}

void zNPCBTActionAnim::Start(zNPCEntity* entity) const {
    if (!enabled || !entity) return;
    const xAnimPlay* play = entity->ogModel ? entity->ogModel->Anim : nullptr;
    const xAnimState* playing = play && play->Single ? play->Single[0].State : nullptr;
    // Without this test, calling Start repeatedly would set the running state again each time.
    if (playing && playing->ID == animStateID && !IsAnimationStopped(entity)) return;
    entity->SetAnimState(animStateID, blendTime, animStartTime, animationName);
}
