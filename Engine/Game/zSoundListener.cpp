/*
 * Picks one of three ways to place the 3-D listeners, by the current scene's id. Split-screen
 * scenes give each person a listener at their own camera, flying scenes put one at the first
 * camera with a player's velocity, and other scenes share one drawn toward the players' centre.
 * All three build a ListenerPlace and pass it to SetListener, which also records the position in
 * globals.
 */
#include "Engine/Game/zSoundListener.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerConstrainer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Sound/System.h"
#include "Source/Engine/System/Game.h"

namespace {

// How far the listener stands from the camera toward the players' centre.
constexpr float LISTENER_POSITION = 0.33f;
// Split-screen scenes hear through one listener per person.
constexpr int kSplitScreenListeners = 4;
// Where a split-screen listener of a computer-run player hears nothing of the level.
constexpr float kSilentListenerY = -2000.0f;

// Starts out all zero, so a path that sets no velocity, such as the shared listener, reports a
// listener at rest.
struct ListenerPlace {
    FMOD_VECTOR position{0.0f, 0.0f, 0.0f};
    FMOD_VECTOR velocity{0.0f, 0.0f, 0.0f};
    FMOD_VECTOR forward{0.0f, 0.0f, 0.0f};
    FMOD_VECTOR upward{0.0f, 0.0f, 0.0f};
};

FMOD_VECTOR ListenerVector(const xVec3& v) { return {v.x, v.y, v.z}; }

// The camera's place: its position row, its third row ahead and its second row, negated, up.
ListenerPlace CameraPlace(const zCam& camera) {
    ListenerPlace place;
    const xMat4x3& mat = *camera.zCamGetMatrix();
    place.position = ListenerVector(mat.pos);
    place.forward = ListenerVector(mat.at);
    place.upward = {-mat.up.x, -mat.up.y, -mat.up.z};
    return place;
}

// How far the player's frame moved in the last update, per second.
FMOD_VECTOR PlayerVelocity(const zPlayer* player) {
    const float dt = globals.update_dt;
    // Without a frame or with no time passed the velocity is zero, which also keeps the division
    // sound. A move of 0.5 in 1/60 second gives 30.
    if (!player->frame || dt <= 0.0f) return {0.0f, 0.0f, 0.0f};
    const xVec3& now = player->frame->mat.pos;
    const xVec3& before = player->frame->oldmat.pos;
    return {(now.x - before.x) / dt, (now.y - before.y) / dt, (now.z - before.z) / dt};
}

void SetListener(int count, int index, const ListenerPlace& place) {
    GlobalGetSoundModule()->Set3DListenerAttributes(count, index, &place.position, &place.velocity, &place.forward, &place.upward);
    globals.sound3DListenerPosition[index][0] = place.position.x;
    globals.sound3DListenerPosition[index][1] = place.position.y;
    globals.sound3DListenerPosition[index][2] = place.position.z;
}

// A range test on the ids, so every id from the first to the last counts as split-screen.
bool IsSplitScreenScene(uint32_t id) { return id >= zSceneIdOf("SKM1") && id <= zSceneIdOf("SKM4"); }

bool IsFlyingScene(uint32_t id) { return id == zSceneIdOf("SKA0") || id == zSceneIdOf("SKA1") || id == zSceneIdOf("AARO"); }

void PlaceSplitScreenListeners() {
    const int players = globals.players.numPlayers < kSplitScreenListeners ? globals.players.numPlayers : kSplitScreenListeners;
    for (int i = 0; i < players; ++i) {
        const zPlayer* player = globals.players.playerArray[i];
        // A missing player or camera skips only that index; its listener keeps the place it had
        // before.
        if (!player) continue;
        ListenerPlace place;
        if (player->IsAI()) {
            place.position = {0.0f, kSilentListenerY, 0.0f};
        } else {
            const zCam* camera = zViewportGetCamera(player->viewportIndex);
            if (!camera) continue;
            place = CameraPlace(*camera);
            place.velocity = PlayerVelocity(player);
        }
        // The count is always four, even with fewer players, and the listener index is the
        // player's index, so listeners don't shift when one is skipped.
        SetListener(kSplitScreenListeners, i, place);
    }
}

void PlaceFlyingListener() {
    const zCam* camera = zViewportGetCamera(0);
    if (!camera) return;
    for (int i = 0; i < globals.players.numPlayers; ++i) {
        const zPlayer* player = globals.players.playerArray[i];
        // Passes over missing players and biplanes whose pipperEnabled is set; the first one left
        // supplies the velocity. If none is left, the listener stays where it was.
        if (!player || (player->eName == PLAYER_BIPLANE && static_cast<const zBiplanePlayer*>(player)->pipperEnabled != 0)) continue;
        ListenerPlace place = CameraPlace(*camera);
        // A person's player with controlOff set adds no velocity, while a computer-run player's
        // movement counts either way.
        if (player->controlOff == 0 || player->IsAI()) place.velocity = PlayerVelocity(player);
        SetListener(1, 0, place);
        return;
    }
}

void PlaceSharedListener() {
    const zCam* camera = zViewportGetCamera(0);
    if (!camera) return;
    ListenerPlace place = CameraPlace(*camera);
    const xVec3 centre = zPlayerConstrainer::GetPlayerCenter();
    // Moves 0.33 of the way on each axis: with the camera at x 0 and the centre at x 100, the
    // listener stands at 33. Direction still comes from the camera.
    place.position = {place.position.x + LISTENER_POSITION * (centre.x - place.position.x), place.position.y + LISTENER_POSITION * (centre.y - place.position.y),
                      place.position.z + LISTENER_POSITION * (centre.z - place.position.z)};
    int count = 1;
    // Keeps the kit's present listener count; without a system it stays at 1. Only listener 0 is
    // placed.
    if (FMOD::System* system = zGetFMODSystem()) system->get3DNumListeners(&count);
    SetListener(count, 0, place);
}

} // namespace

void zSoundAsset_Update3DListener() {
    const zScene* scene = globals.sceneCur;
    // The scene pointer is tested before its id is read, and nothing is placed once the game is
    // being forced to exit.
    if (!scene || System::gSysForceExit || scene->sceneID == zSceneIdOf("MNUS")) return;
    if (IsSplitScreenScene(scene->sceneID)) PlaceSplitScreenListeners();
    else if (IsFlyingScene(scene->sceneID)) PlaceFlyingListener();
    else PlaceSharedListener();
}
