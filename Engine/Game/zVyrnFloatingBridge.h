#pragma once
// A bridge that lies collapsed, out of the physics world, until the old man blows a balloon at it;
// while it holds the balloon it is risen: its body is in the world and its animation raises it, with
// a sound of its own while it rises and another while it collapses.

#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zBalloonCluster.h"
#include "Engine/Game/zInteractionVYRNWithIcons.h"
#include "Engine/Game/zSoundAsset.h"

#include <cstdint>

namespace Zozu {
struct zVyrnFloatingBridgeAsset;
}
struct xAnimTable;
struct xAnimTransition;
struct xAnimSingle;

class zVyrnFloatingBridge;

/// The bridge's balloon owner: a popped balloon is given back and the bridge lets go of it.
class zVyrnFloatingBridge_BalloonAdapter : public zBalloonCluster::AttachedObject {
public:
    void Notify_BalloonPopped() override;

    zVyrnFloatingBridge* bridge = nullptr;
};

class zVyrnFloatingBridge : public zInteractionVYRNWithIcons {
public:
    static constexpr int kInteractionType = 24;
    static constexpr int kContextID = 7;
    /// Seconds the balloon's string takes to rise.
    static constexpr float kBalloonRiseTime = 5.0f / 3.0f;

    /// One of the bridge's two states; a switch exits and frees the old one and enters the new.
    class State {
    public:
        virtual ~State() = default;
        virtual void Update(float, zVyrnFloatingBridge*) {}
        virtual void Enter(zVyrnFloatingBridge*) {}
        virtual void Exit(zVyrnFloatingBridge*) {}
        virtual bool CanStartBlowBalloon() = 0;
        virtual int getType() = 0;
    };
    /// No balloon: out of the world, the old man may blow one.
    class State_Collapsed : public State {
    public:
        void Update(float dt, zVyrnFloatingBridge* bridge) override;
        bool CanStartBlowBalloon() override { return true; }
        int getType() override { return kTypeCollapsed; }
    };
    /// Held up by its balloon, in the world.
    class State_Risen : public State {
    public:
        void Update(float dt, zVyrnFloatingBridge* bridge) override;
        bool CanStartBlowBalloon() override { return false; }
        int getType() override { return kTypeRisen; }
    };
    static constexpr int kTypeCollapsed = 1;
    static constexpr int kTypeRisen = 3;
    /// The sounds' phases: the two states' types and the rise and collapse between them.
    static constexpr int kPhaseDown = kTypeCollapsed;
    static constexpr int kPhaseRising = 2;
    static constexpr int kPhaseUp = kTypeRisen;
    static constexpr int kPhaseCollapsing = 4;

    zVyrnFloatingBridge();
    ~zVyrnFloatingBridge() override;

    void Init(const Zozu::zVyrnFloatingBridgeAsset* record);
    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kContextID; }
    bool CanStart(zPlayer* player) override;
    void ContextCheckForActivity(zPlayer* player) override;
    void Setup() override;
    void Reset() override;
    void TimeStep(float dt) override;
    /// The base's events, then the asset reload, which builds the body again.
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    void SetupIcons() override;
    void UpdateIcons(float dt) override;
    void ResetIcons() override;
    const xVec3* GetSoundPosition() const override { return &physicsPosition; }

    /// The current state's type; collapsed for a bridge without one.
    int StateType() const;
    /// The phase the bridge's sounds follow: the animation's state when it plays one (1 down, 2 rising,
    /// 3 up, 4 collapsing), else the state's type.
    int SoundPhase() const;
    /// The first axis of the body's rotation (the bridge's length), along which the string's root
    /// starts away from the balloon.
    xVec3 FirstAxis() const;
    /// Where the string's root lies while k of the rise (1 at its start, 0 at its end) is still to come.
    xVec3 StringRoot(float k) const;
    /// Exits and frees the current state, makes `next` current and enters it.
    void SwitchState(State* next);

    /// The table of an animation set's bridges, built on first request; null without memory.
    static xAnimTable* CreateAnimTable(unsigned long long setId);
    /// Unlinks the set's table; a set without one changes nothing.
    static void RemoveAnimTable(unsigned long long setId);
    static uint32_t anUpCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anDownCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anRisingCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anFinishCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    RenderedPhysicsModel rpModel;
    xVec3 physicsPosition{0.0f, 0.0f, 0.0f};
    float balloonRiseTimer = 0.0f; ///< seconds left of the string's rise
    State* currentState = nullptr;
    zBalloonCluster* balloon = nullptr; ///< the balloon it holds, or none
    const Zozu::zVyrnFloatingBridgeAsset* asset = nullptr;
    zVyrnFloatingBridge_BalloonAdapter balloonAdapter;
    zSoundAsset soundRising;
    zSoundAsset soundCollapsing;
    bool isPlayingSound = false;
    zInWorldIcon iconArrow;
    xVec3 balloonPos{0.0f, 0.0f, 0.0f}; ///< where the string ends once the rise is complete

private:
    void GiveBalloonBack();
    void BuildBody();
    /// Starts the rising or collapsing sound once as its phase begins and stops it as the phase ends.
    void SwitchSounds();
};
