#pragma once
// Standing idle of every game character (id 0x00). One of the base idles "Idle01" and "Idle02",
// picked at random after each cycle, plays while the extra-idle timer runs; when it runs out, the
// extra idle picked in advance plays once ("IdleExtra01" to "IdleExtra13", never the same one twice
// in a row) and the timer is wound to 6 to 8 seconds again (1 to 2 seconds when the idle begins).
// Sticky and slippery ground have idles of their own, and every idle leaves into the walk or run
// through a short move-start state.

#include "Engine/Game/zVYRNPlayerAction.h"

#include <cstdint>

struct xAnimPlay;

class zPlayerIdleVYRN : public zVYRNPlayerAction {
public:
    /// The mood of the base idle's animation, set by the character classes on events.
    enum IdleType : int { Idle_Normal = 0, Idle_Scared = 1, Idle_Angry = 2, Idle_Action = 3 };

    static constexpr int kMaxIdleVariants = 15;
    /// A family of idle states of which one at a time is chosen to play next.
    struct ExtraIdleTableEntry {
        xAnimState* variants[kMaxIdleVariants];
        int32_t numVariants;
        int32_t numValid; ///< variants not excluded
        bool noRepeats;   ///< a new pick must differ from the current one
    };
    /// The table entries: the base idles and the extra idles.
    static constexpr int kBaseIdleEntry = 0;
    static constexpr int kExtraIdleEntry = 1;
    static constexpr int kExtraIdleEntries = 2;
    static constexpr int kExtraIdles = 13;

    /// Bits of an idle state's UserData: the low 16 bits are its table entry.
    static constexpr uint32_t kIdleEntryMask = 0xFFFF;
    static constexpr uint32_t kIdleVariantEnabled = 0x20000;  ///< the variant chosen to play next
    static constexpr uint32_t kIdleVariantExcluded = 0x40000; ///< never chosen
    /// The timer runs down only in states with this user flag (the base idles).
    static constexpr uint32_t kIdleTimedFlag = 0x4000;

    /// Into "Idle01", "IdleSticky01" and "IdleSlippery01", each by its own test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zCommonActionID::Idle; }
    /// The idle states, and the two table entries filled from them.
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The model plays "Idle01" from its start, the idle becomes current, and the table is drawn anew.
    void Reset() override;
    /// The control law, then the player's movement.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// The player's update; the timer runs down while a base idle plays.
    void Update(float dt) override;
    /// The first extra idle may start after 1 to 2 seconds.
    void Begin() override;

    /// Excludes the variants without an animation of their own (never the first of an entry), counts
    /// the others and chooses one of them at random in each entry.
    void ResetExtraIdleTable();
    /// A variant has been entered: the next variant of its entry is chosen.
    uint32_t ExtraIdleCB(xAnimTransition* transition, xAnimSingle* single);
    /// Picks the file of the base idle that matches the character's mood.
    void Idle01BE(xAnimPlay* play, xAnimState* state);

    /// Entry test of any standing action (the destination's): enabled and its player still.
    static uint32_t anIdleCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Entry tests of the destination's idle, on sticky or slippery ground.
    static uint32_t anIdleStickyCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anIdleSlipperyCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Back from a surface idle: not standing on sticky or slippery ground, and not moving.
    static uint32_t anIdleRegularCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The source's timer still runs and the destination is the chosen variant.
    static uint32_t anDefaultIdleCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The source's timer has run out and the destination is the chosen variant; winds the timer.
    static uint32_t anExtraIdleCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anExtraIdleCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    static void anIdle01BE(xAnimPlay* play, xAnimState* state, void* object);

    ExtraIdleTableEntry extraIdleTable[kExtraIdleEntries] = {};
    float extraIdleTimer = 0.0f; ///< seconds until an extra idle may start
    IdleType idleType = Idle_Normal;

protected:
    /// Standing still: no speed, or held by a ragdoll.
    bool Still() const;
    /// The idle owning the state, or null.
    static zPlayerIdleVYRN* IdleOf(const xAnimState* state);
};
