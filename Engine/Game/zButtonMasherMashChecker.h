#pragma once
// The button masher placed in a level: it watches one player's button, turns completed presses into
// a rate (presses per second) that decays once the pressing stops, and sends itself an event each
// time the rate moves into another band (none, low, medium, high), which its links pass on.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/Widget.h"

#include <cstdint>

class zPlayerInput;

/// The record as the checker reads it.
using zButtonMasherWidgetAsset = Zozu::Button_Masher_Widget;

/// The events a checker takes and sends.
constexpr uint32_t kEventMasherSceneEnter = 0x0B580CF4;
constexpr uint32_t kEventMasherStart = 0xBC44C2B2;
constexpr uint32_t kEventMasherStop = 0x0B3550F2;
constexpr uint32_t kEventMasherNoRate = 0x80CF3742;   ///< "No Rate Threshold"
constexpr uint32_t kEventMasherLowRate = 0x6DADAC17;  ///< "Low Rate Threshold"
/// The medium band's event; level data names it by this id, not by the hash of its listed name.
constexpr uint32_t kEventMasherMediumRate = 0x0A6BE91F;
constexpr uint32_t kEventMasherHighRate = 0xD9C905F9; ///< "High Rate Threshold"

/// The input action a ButtonType value presses; -1 for a button no action of the player's input
/// reads.
int zButtonMasherAction(uint32_t button);

class zButtonMasherMashChecker : public World::xOGEntity {
public:
    struct PrivateFlags {
        bool on;         ///< the checker runs
        bool doCalcRate; ///< a completed press was seen since the start or the last decay
    };

    /// Stopped, at rate 0, watching the record's player and button, and counted by the controller.
    void Init(const zButtonMasherWidgetAsset* record);

    bool CycleDone() const { return cycleDone; }
    /// The frame's rate, band event and button reading; nothing while stopped.
    void Update(float dt);
    /// Forgets a half-done press.
    void ResetButton();
    /// "Scene Enter" registers and starts it; "Start" and "Stop".
    static void EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

    PrivateFlags privateFlags{};
    const zButtonMasherWidgetAsset* asset = nullptr;
    zPlayerInput* playerInput = nullptr; ///< the watched player's input; null when the record names none
    bool cycleDone = false;              ///< a press and its release wait to be counted
    bool pressed = false;                ///< the button went down, its release is awaited
    uint32_t button = 0;
    float timer = 0.0f;   ///< seconds since the last counted press
    float curRate = 0.0f; ///< presses per second
    float curVelocity = 0.0f;
    int objectArrayIdx = 0; ///< the checker's slot in the controller's list

private:
    void Start();
    /// The player the record names, when it is one.
    void FindInput();
};

/// The checkers of the scene, updated once a frame.
struct zButtonMasherController {
    /// Forgets the last scene's checkers (their list goes with the scene's memory).
    static void Init();
    static void UpdateAll(float dt);
    /// Files the checker in its slot, making room when the list is too short for it.
    static void Register(zButtonMasherMashChecker* checker);

    static int objectCount;                         ///< checkers made since the last Init
    static zButtonMasherMashChecker** objectArray;  ///< `capacity` slots; a slot stays null until its checker enters
    static int capacity;
};
