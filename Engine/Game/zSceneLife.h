#pragma once
// What the scene's life steps share among themselves: the resumable init's state, the memory levels
// a scene pushes (popped by the exit in reverse), the player scenes, and the type table of the
// update list.

#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Shared/FourCC.h"

#include <cstdint>

/// Types the life steps treat apart.
constexpr uint32_t kSceneTypeGameObject = Util::RTTID_IndexOfName("xOGEntity");
constexpr uint32_t kSceneTypeSceneObject = Util::RTTID_IndexOfName("xSceneObj");
constexpr uint32_t kSceneTypeNPCBase = Util::RTTID_IndexOfName("NPC_Base");
/// The front-end menu's scene id.
constexpr uint32_t kSceneIdMenu = Shared::FourCC("MNUS");
/// Unnamed events that a reset and an exit broadcast before the objects let go of their state.
constexpr unsigned int kEventScenePrepare1 = 0xF4280838;
constexpr unsigned int kEventScenePrepare2 = 0x2DE3146B;

/// The resumable scene init's state.
enum class eSceneInitState : int { eSceneInit = 0, eLoadingPlayer = 1, eLoadingScenes = 2, eInitObjects = 3 };

/// Its name as the `state` trace prints it.
const char* zSceneInitStateName(eSceneInitState state);

/// Memory-level marks; -1 when not pushed. The levels nest in this order, then one per dependency
/// scene on the stack.
extern int sMemDepthSceneInit;
extern int sMemDepthSceneStart;
extern int sMemDepthJustHIPStart;
extern int sMemDepthJustHIPStartPlayer;
constexpr int kSceneMemDepthStackSize = 2;
extern int sSceneMemDepthStack[kSceneMemDepthStackSize];
extern int sSceneMemDepthStackTop;

/// Player scenes: one per player tag, the ids still loading and whether each has loaded.
constexpr int kPlayerTagCount = 6;
extern const uint32_t gPlayerTags[kPlayerTagCount];
extern uint32_t playerHipLoading[kPlayerTagCount];
extern uint32_t playerHipLoaded[kPlayerTagCount];
/// Set once the player scenes have loaded; cleared when the scene is left.
extern bool playerLoaded;

/// Types whose objects the scene update walks, in walking order.
constexpr int kUpdateTypeCount = 64;
extern const uint32_t s_baseTypeNeedsUpdate[kUpdateTypeCount];

/// Pops the top dependency-scene level (nothing when the stack is empty).
void zSceneMemPopDependency();
/// Pops a level mark and sets it to -1 (nothing when it is -1).
void zSceneMemPop(int& mark);

class xBase;
/// One step of the set-up: the operation run on each object of a type.
struct zSceneSetupStep {
    uint32_t type;
    void (*setup)(xBase* object);
};
constexpr int kSceneSetupStepCount = 77;
/// The set-up steps in their order; types not in it get no set-up.
extern const zSceneSetupStep kSceneSetupOrder[kSceneSetupStepCount];
