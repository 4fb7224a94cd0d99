#pragma once
// A scripted list of animations (0x0A) that a level object names by the id of a sequence record.
// Two one-shot states and two looping states are double buffers: while one plays, the next entry's
// animation is loaded into the other, and the sequence moves on by a transition between them. A
// one-shot entry moves on at its end; a looping one after its loop time or on the "next" event.
// The player idles again after the last one-shot entry, on the stop event, or when control passes
// between a person and the AI, and its links hear that the sequence finished.

#include "Engine/Game/zCommonPlayerAction.h"

#include <cstdint>

namespace Zozu {
struct PlayerAnimSeq;
}

class zPlayerCustomAnim : public zCommonPlayerAction {
public:
    zPlayerCustomAnim* AsCustomAnim() override { return this; }
    /// Into "CustomTran01" for a one-shot first entry, "CustomLoop01" for a looping one.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::CustomAnim; }
    void AddStates(xAnimTable* table) override;
    /// The moves between the buffers.
    void AddInternalTransitions(xAnimTable* table) override;
    /// Into "Idle01" after the last one-shot entry or on a stop.
    void AddActionTransitions(xAnimTable* table) override;
    /// Finds the four buffer states in the player's animation table.
    void Setup() override;
    void Reset() override;
    void Begin() override;
    /// Counts a looping entry's time down and stops on a change between a person and the AI.
    void Update(float dt) override;
    void UpdateFall(float dt) override;
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// The player's links hear that the sequence finished.
    void End() override;

    // The player's events.
    /// Plays the sequence from its first entry; a sequence of no entries starts nothing.
    void StartSequence(const Zozu::PlayerAnimSeq* sequence);
    /// Moves on to the loaded entry, or stops after the last.
    void NextEntry();
    void StopSequence() { stop = true; }

    /// Loads the entry at nextEntry into the back buffer of its kind; nothing when its animation is
    /// missing.
    void SetAnim();

    static uint32_t anStartTranCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anStartLoopCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anTranToTranDefCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anTranToLoop1DefCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anTranToLoop2DefCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anTranToTranCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anTranToLoop1Check(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anTranToLoop2Check(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anLoopToLoopCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anLoopToTran1Check(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anLoopToTran2Check(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The source state's sequence is enabled and its last one-shot entry has played.
    static uint32_t anStopDefCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The source state's sequence is enabled and asked to stop.
    static uint32_t anStopCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Moves the sequence on as the buffers swap; switches no action.
    static uint32_t anNewStateCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    const Zozu::PlayerAnimSeq* currSeq = nullptr; ///< none while no sequence plays
    uint32_t nextEntry = 0;
    bool startNewState = false;
    bool stop = false;
    bool looping = false;  ///< the entry loaded last loops
    float loopTime = 0.0f; ///< seconds the current looping entry still plays
    float blend = 0.0f;    ///< of the entry loaded last: negative 0.15 s, 0 none
    xAnimState* tranStates[2] = {};
    xAnimState* loopStates[2] = {};
    uint32_t tranBackBuffer = 0; ///< the one-shot state that takes the next one-shot entry
    uint32_t loopBackBuffer = 0; ///< the looping state that takes the next looping entry
    bool aiState = false;        ///< the AI drove the player when the sequence began

private:
    uint32_t EntryCount() const;
    bool HasNext() const { return nextEntry < EntryCount(); }
    /// Moves on: the current entry's loop time, the next index, and that entry preloaded.
    void Advance();
    /// A passed check's blend: the loaded entry's, as the transition takes it.
    uint32_t Blended(xAnimTransition* transition) const;
};
