#include "Engine/Game/zSoundListener.h"

#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Sound/System.h"
#include "Source/Engine/System/Game.h"

namespace {
// How far the listener stands from the camera toward the players' centre.
constexpr float LISTENER_POSITION = 0.33f;
} // namespace

void zSoundAsset_Update3DListener() {
    const zScene* scene = globals.sceneCur;
    if (!scene || System::gSysForceExit || scene->sceneID == zSceneIdOf("MNUS")) return;
    // Waits for Audio and rumble: the split-screen scenes' four listeners and the biplane scenes'
    // listener that follows the flying player; every other scene has the one listener below.
    const zCam* camera = zViewportGetCamera(0);
    if (!camera) return;
    const xMat4x3& mat = *camera->zCamGetMatrix();
    const xVec3 centre = zPlayerConstrainer::GetPlayerCenter();
    const FMOD_VECTOR position{mat.pos.x + LISTENER_POSITION * (centre.x - mat.pos.x), mat.pos.y + LISTENER_POSITION * (centre.y - mat.pos.y),
                               mat.pos.z + LISTENER_POSITION * (centre.z - mat.pos.z)};
    const FMOD_VECTOR velocity{0.0f, 0.0f, 0.0f};
    const FMOD_VECTOR forward{mat.at.x, mat.at.y, mat.at.z};
    const FMOD_VECTOR upward{-mat.up.x, -mat.up.y, -mat.up.z};
    zSoundModule* module = GlobalGetSoundModule();
    int count = 1;
    if (FMOD::System* system = zGetFMODSystem()) system->get3DNumListeners(&count);
    module->Set3DListenerAttributes(count, 0, &position, &velocity, &forward, &upward);
    globals.sound3DListenerPosition[0][0] = position.x;
    globals.sound3DListenerPosition[0][1] = position.y;
    globals.sound3DListenerPosition[0][2] = position.z;
}
