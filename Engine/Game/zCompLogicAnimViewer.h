#pragma once
// The animation viewer, a development tool placed in a scene as an NPC: it plays a scripted
// sequence of lettered animation slots on the NPC's model, drives that model's animation through a
// frame stepper (normal speed, standing still or slow single frames) and orbits a camera around it.
// The slot table, the sequence, the stepper and the camera are shared by every viewer.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCLogic.h"

#include <cstdint>

namespace World {
class xOGModel;
}
struct xAnimState;
struct xAnimTable;

constexpr int kAnimViewerSlotCount = 26;
constexpr int kAnimViewerFileNameBytes = 64;
constexpr int kAnimSequenceMaxSteps = 16;

struct StateConfig {
    const char* mName;
    uint32_t mHashID;
    char mFileName[kAnimViewerFileNameBytes]; ///< the file name given to the animation table
    bool mLooped;
    bool mHasInfo; ///< only slots that describe an animation get a state
    xAnimState* mAnimState;
};

/// Slot i belongs to the letter a + i.
struct AnimViewerStates {
    int mNumStates;
    int mNumActive;
    StateConfig mStates[kAnimViewerSlotCount];
};

struct AnimSequence {
    struct Step {
        StateConfig* stateCfg;
        uint32_t blendFrames; ///< the blend into this step, in frames of 1/30 s
        uint32_t numRepeats;  ///< 0: a hold step, played until an action ends it
    };
    Step mSteps[kAnimSequenceMaxSteps];
    int mNumSteps;
    int mCurStep;
    uint32_t mLoopsLeft; ///< plays of the current step still to come, this one included
    World::xOGModel* mModel;

    /// Reads the sequence text: letters name slots (a repeat counts the step again, "!" after a
    /// letter makes a hold step), a number before a letter is its blend in frames, and a number at
    /// the end is the blend used when the sequence wraps to its start. Returns 1.
    int Init(const char* text, AnimViewerStates* states);
};

struct AnimFrameStepper {
    bool paused;
    bool pendingStep; ///< a single step was asked for
    float timer;      ///< seconds until the next slow step
    float timeScale;
    uint32_t stepFPS; ///< 30 is the normal rate; any other value steps slowly
    float timeToAdvance;
    uint32_t frame; ///< round(30 x the first layer's time) + 1
    bool needsAligning;
    World::xOGModel* model;

    /// Sets timeToAdvance for this frame; firstLayerTime is the first layer's time now.
    void Step(float dt, float firstLayerTime);
};

/// The orbit camera steered by the debug pad's two sticks.
struct zAnimViewerCamera {
    static constexpr float MAX_DISTANCE = 30.0f;
    static constexpr float MIN_DISTANCE = 1.0f;
    static constexpr float START_DISTANCE = 9.0f;
    static constexpr float START_PITCH = 15.0f; ///< degrees
    static constexpr float SPEED_PITCH = 1.0f;
    static constexpr float SPEED_YAW = 2.0f;
    static constexpr float SPEED_DISTANCE = 5.0f;

    float distance;
    xVec3 target;
    float yaw, pitch, roll;
    xVec3 pos;

    /// Aims at target from the start distance and pitch, behind a model whose right row is given.
    void Start(const xVec3& target, const xVec3& modelRight);
    /// One frame of steering with the deflections of stick 0 and stick 1 (x, y each).
    void update(float dt, const float stick0[2], const float stick1[2]);
};

extern AnimViewerStates sAnimViewerStates;
extern AnimSequence sAnimSequence;
extern AnimFrameStepper sAnimFrameStepper;
extern zAnimViewerCamera sAnimViewerCamera;

/// The blend rate of a step's transition: 30 / frames, and 0 (switch at once) for no frames.
float zAnimViewerBlendRecip(uint32_t blendFrames);

/// The viewer's logic: the animation viewer NPC's only component besides its body.
class zCompLogicAnimViewer : public zNPCLogic {
public:
    float mCurAnimCycleDuration = 0.0f;
    float mAutoActionTimer = 0.0f;
    int mAutoActionCount = 0;
    float mTimer = 0.0f;
    /// The NPC entity's model, null when the NPC has no entity.
    World::xOGModel* entityModel = nullptr;

    static bool mActionPressed;
    static int mAutoAction;
    static uint32_t mModelNameHash;

    /// Parses the built-in sequence "a".
    static void ReadINI(int flag);
    /// Reads the sequence and gives every described slot a state of the table.
    static void CreateAnimTable(xAnimTable* table);
    static uint64_t FindCharacterAssetID();

    /// Takes the owner's model (when it has a body), starts the current step and aims the camera;
    /// the first player is hidden by the NPC kind.
    void AllAttached() override;
    void Update(float dt) override;

private:
    /// Starts the current step on the model's player when its slot has a state; false otherwise.
    bool StartCurrentStep();
    void Advance();
};
