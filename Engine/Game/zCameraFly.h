#pragma once
// The fly-through object: plays a recorded camera flight on the first viewport with optional music,
// with the players' controls and the menu's input off, the master sound paused and the effects muted,
// and remembers in a table saved with the game which flights have been played.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Schema/CameraParameter.h"
#include "Engine/Schema/EventAny.h"
#include "Source/Engine/World/CameraFlyBlobEntity.h"

#include <cstdint>

class xSerial;

/// Sent to the fly-through to start its flight.
constexpr unsigned int kEventCameraFlyPlay = 0x0ACC48B8;
/// Sent to the fly-through to end its flight early.
constexpr unsigned int kEventCameraFlyStop = 0x0B3550F2;
/// Sent by the fly-through to itself when its flight has ended.
constexpr unsigned int kEventCameraFlyDone = 0x09317522;
/// Entries of the table of played flights.
constexpr int kCamFlySkipEntries = 16;

/// The ids of the fly-throughs played since the scene began or a save was loaded; 0 marks an empty
/// entry.
extern uint64_t gCamFlySkipTable[kCamFlySkipEntries];

class zCameraFly : public World::xOGEntity, public World::IHackCameraFlyCallbackSink {
public:
    /// A flight still playing or waiting for its music ends without "Done": everything it switched
    /// off comes back.
    ~zCameraFly() override;
    void Init(const Zozu::Flythrough* record);
    /// Stops the music and the flight.
    void Reset();
    /// Finds the flight the record names; a missing flight leaves the object without one.
    void Setup();
    /// The viewport's camera group stands where the flight is.
    void Timestep(float dt);
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);
    /// The flight has ended or was stopped: "Done", and the game gets its camera, input and sound back.
    void Stopped() override;
    /// Records the flight as played and starts it (or its music first).
    void Play();
    /// Waiting for its music's first sound.
    bool WaitsForMusic() const { return waitingForMusic; }

    /// The music event's callback: its first sound starting starts the flight of `userData`.
    static FMOD_RESULT SyncPointCallBack(FMOD::Event* event, FMOD_EVENT_CALLBACKTYPE type, void* p1, void* p2, void* userData);

    const Zozu::Flythrough* casset = nullptr;
    World::CameraFlyBlobEntity* ngFly = nullptr;
    zSoundAsset assetSound;
    xVec3 gameCamPos{};
    int viewportIndex = 0;

private:
    /// Starts the flight as the running fly-through.
    void StartFlight();
    /// Gives back the controls, the menu's input and the sound that a play took.
    void GiveBack();

    bool waitingForMusic = false;
};

/// Whether a running fly-through has music of its own: never.
bool CameraFlyHasMusic();
/// Empties the table of played flights.
void zCameraFly_SceneInit();
/// Writes and reads the table of played flights.
void zCameraFly_Save(xSerial* s);
void zCameraFly_Load(xSerial* s);
