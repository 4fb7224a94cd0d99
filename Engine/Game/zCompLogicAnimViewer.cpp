/*
 * Plays a looping sequence of lettered animation slots on the owner's model and advances the
 * model's time itself. CreateAnimTable parses the sequence and makes the states, so it has to run
 * before AllAttached starts the first step. From then on each Update asks the stepper how much
 * time passes, runs the step timer down by it, lets Advance start the next step when due, and
 * finally moves the animation by the same amount. Sequence, slots, stepper and camera are globals,
 * so all viewer components share them.
 */
#include "Engine/Game/zCompLogicAnimViewer.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMemPool.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {
constexpr float kViewerFrame = 1.0f / 30.0f;
const char* const kViewerSlotNames[kAnimViewerSlotCount] = {"AnimA", "AnimB", "AnimC", "AnimD", "AnimE", "AnimF", "AnimG",
                                                            "AnimH", "AnimI", "AnimJ", "AnimK", "AnimL", "AnimM", "AnimN",
                                                            "AnimO", "AnimP", "AnimQ", "AnimR", "AnimS", "AnimT", "AnimU",
                                                            "AnimV", "AnimW", "AnimX", "AnimY", "AnimZ"};

AnimViewerStates MakeViewerStates() {
    AnimViewerStates s{};
    s.mNumStates = kAnimViewerSlotCount;
    for (int i = 0; i < kAnimViewerSlotCount; ++i) {
        StateConfig& slot = s.mStates[i];
        slot.mName = kViewerSlotNames[i];
        slot.mHashID = xStrHash(kViewerSlotNames[i]);
        // The copy stops one byte short and the struct starts zeroed, so the name stays
        // terminated.
        std::strncpy(slot.mFileName, kViewerSlotNames[i], kAnimViewerFileNameBytes - 1);
        slot.mLooped = true;
    }
    return s;
}

// Corrects by a single turn only, so the input must lie within one turn of the range 0 to 2 pi.
float WrapFullTurn(float a) {
    if (a < 0.0f) return a + kTwoPi;
    if (a >= kTwoPi) return a - kTwoPi;
    return a;
}

float Clamped(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float FirstLayerTime(const World::xOGModel* model) {
    if (model == nullptr || model->Anim == nullptr || model->Anim->NumSingle == 0) return 0.0f;
    return model->Anim->Single[0].Time;
}

// Rounds to the nearest thirtieth of a second and counts from 1: time 0 is frame 1, and 0.5 s
// gives floor(15.5) + 1 = 16.
uint32_t FrameOf(float firstLayerTime) { return static_cast<uint32_t>(std::floor(0.5f + 30.0f * firstLayerTime)) + 1; }
} // namespace

AnimViewerStates sAnimViewerStates = MakeViewerStates();
AnimSequence sAnimSequence;
AnimFrameStepper sAnimFrameStepper;
zAnimViewerCamera sAnimViewerCamera;

bool zCompLogicAnimViewer::mActionPressed = false;
int zCompLogicAnimViewer::mAutoAction = 0;
uint32_t zCompLogicAnimViewer::mModelNameHash = 0;

// A letter names a slot, a repeated letter adds a repeat, a number is the blend in frames into the
// next letter, and '!' holds the step until an action. "aab10c!" becomes a twice, b once, then c
// with a 10-frame blend and 0 repeats, which marks the hold. Letters that would need a step beyond
// kAnimSequenceMaxSteps are dropped.
int AnimSequence::Init(const char* text, AnimViewerStates* states) {
    mNumSteps = 0;
    mCurStep = 0;
    uint32_t pending = 0;
    int previous = -1; // the previous letter's slot, none at first
    bool endedInNumber = false;
    for (const char* c = text; *c != '\0';) {
        const unsigned char raw = static_cast<unsigned char>(*c);
        const unsigned char folded = (raw & 0x40) != 0 ? static_cast<unsigned char>(raw | 0x20) : raw;
        if (folded >= 'a' && folded <= 'z') {
            const int slot = folded - 'a';
            endedInNumber = false;
            ++c;
            // previous is a slot only after a step has been stored, so the index below cannot go
            // under zero.
            if (slot == previous) {
                ++mSteps[mNumSteps - 1].numRepeats;
            } else if (mNumSteps < kAnimSequenceMaxSteps) {
                Step& step = mSteps[mNumSteps++];
                step.stateCfg = &states->mStates[slot];
                step.blendFrames = pending;
                step.numRepeats = 1;
                previous = slot;
                pending = 0;
                if (*c == '!') {
                    ++c;
                    step.numRepeats = 0;
                    // Forgetting the letter makes a following one open its own step: "a!a" is a
                    // hold and then a single play.
                    previous = -1;
                }
            }
        } else if (std::isdigit(raw)) {
            pending = 0;
            while (std::isdigit(static_cast<unsigned char>(*c))) pending = pending * 10 + static_cast<uint32_t>(*c++ - '0');
            previous = -1;
            endedInNumber = true;
        } else {
            // Other characters change nothing, so "a-a" still counts as two repeats of one step.
            ++c;
        }
    }
    // The sequence is a ring, so a closing number is the blend from the last step back into the
    // first: "a10b5" gives b 10 frames and a 5.
    if (endedInNumber && mNumSteps > 0) mSteps[0].blendFrames = pending;
    mLoopsLeft = mNumSteps > 0 ? mSteps[0].numRepeats : 0;
    return 1;
}

void AnimFrameStepper::Step(float dt, float firstLayerTime) {
    // A requested single step uses timeToAdvance as it stands and works even while paused, because
    // it is tested first.
    if (pendingStep) {
        pendingStep = false;
        needsAligning = false;
    } else if (paused) {
        timeToAdvance = 0.0f;
        needsAligning = false;
    } else if (stepFPS == 30) {
        timeToAdvance = dt * timeScale;
        needsAligning = true;
    } else {
        timer -= dt;
        if (timer <= 0.0f) {
            timeToAdvance = kViewerFrame;
            // Trims the step so that it ends on a whole frame: from 0.05 s it advances about
            // 0.0167 s and lands on 2/30 s.
            if (needsAligning) timeToAdvance -= std::fmod(firstLayerTime, kViewerFrame);
            // The wait is never shorter than dt, since the timer loses dt on each call and would
            // otherwise sink further and further below zero. At a stepFPS of 10, one frame is
            // shown every 0.1 s.
            float wait = dt > kViewerFrame ? dt : kViewerFrame;
            const float stepWait = stepFPS != 0 ? 1.0f / static_cast<float>(stepFPS) : 0.0f;
            if (stepWait > wait) wait = stepWait;
            timer += wait;
        } else {
            timeToAdvance = 0.0f;
        }
        needsAligning = false;
    }
}

void zAnimViewerCamera::Start(const xVec3& aim, const xVec3& modelRight) {
    target = aim;
    distance = START_DISTANCE;
    yaw = xAngleClampFast(xTrig::Atan2(modelRight.x, modelRight.z));
    pitch = START_PITCH * kPi / 180.0f;
    roll = 0.0f;
    // The camera sits on the target itself until the first update moves it out to its distance.
    pos = target;
}

void zAnimViewerCamera::update(float dt, const float stick0[2], const float stick1[2]) {
    pitch = Clamped(pitch + dt * SPEED_PITCH * stick0[1], -0.5f * kPi, 0.5f * kPi);
    yaw = WrapFullTurn(yaw + dt * -SPEED_YAW * stick1[0]);
    distance = Clamped(distance + dt * -SPEED_DISTANCE * stick1[1], MIN_DISTANCE, MAX_DISTANCE);
    // The camera stands opposite to where it looks. With yaw 0 and pitch 0 the angle is pi, which
    // puts it the full distance away on the negative z side.
    const float a = WrapFullTurn(yaw - kPi);
    const float level = distance * std::cos(pitch);
    pos = {target.x + level * std::sin(a), target.y + distance * std::sin(pitch), target.z + level * std::cos(a)};
}

// Turns a length in frames into a rate per second: 15 frames last half a second, so the rate is 2.
float zAnimViewerBlendRecip(uint32_t blendFrames) {
    // No frames means no blend: a rate of 0 switches at once rather than dividing by zero.
    return blendFrames == 0 ? 0.0f : 30.0f / static_cast<float>(blendFrames);
}

void zCompLogicAnimViewer::ReadINI(int) { sAnimSequence.Init("a", &sAnimViewerStates); }

void zCompLogicAnimViewer::CreateAnimTable(xAnimTable* table) {
    ReadINI(0);
    for (int i = 0; i < sAnimViewerStates.mNumStates; ++i) {
        StateConfig& slot = sAnimViewerStates.mStates[i];
        // A slot passed over here gets no state, and StartCurrentStep then returns false for the
        // steps that use it.
        if (!slot.mHasInfo) continue;
        const uint32_t flags = slot.mLooped ? AnimState_EndLoop : AnimState_EndStop;
        slot.mAnimState = xAnimTableNewState(table, slot.mFileName, flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, 0, 0);
        ++sAnimViewerStates.mNumActive;
    }
}

uint64_t zCompLogicAnimViewer::FindCharacterAssetID() { return xUIDMgrFindUID(mModelNameHash); }

// Starts the step mCurStep points at through a temporary transition. On failure it returns before
// touching mCurAnimCycleDuration, so the previous length stays.
bool zCompLogicAnimViewer::StartCurrentStep() {
    if (sAnimSequence.mNumSteps == 0 || entityModel == nullptr || entityModel->Anim == nullptr) return false;
    const AnimSequence::Step& step = sAnimSequence.mSteps[sAnimSequence.mCurStep];
    xAnimState* state = step.stateCfg->mAnimState;
    if (state == nullptr) return false;
    xAnimTransition* tran = xAnimTempTransitionAlloc(nullptr);
    if (tran == nullptr) return false;
    tran->Dest = state;
    tran->SrcTime = 0.0f;
    tran->DestTime = 0.0f;
    tran->BlendRecip = zAnimViewerBlendRecip(step.blendFrames);
    tran->Flags |= 0x1;
    xAnimPlayStartTransition(entityModel->Anim, tran);
    mCurAnimCycleDuration = state->Data != nullptr ? state->Data->Duration : 0.0f;
    return true;
}

void zCompLogicAnimViewer::AllAttached() {
    if (owner && owner->npcEntity) entityModel = owner->npcEntity->ogModel;
    // Cleared first because a failed start leaves it alone; the timer below then begins at 0
    // instead of an old length.
    mCurAnimCycleDuration = 0.0f;
    StartCurrentStep();
    const bool hold = sAnimSequence.mNumSteps == 0 || sAnimSequence.mSteps[sAnimSequence.mCurStep].numRepeats == 0;
    mTimer = hold ? 0.0f : mCurAnimCycleDuration;
    mAutoActionTimer = 0.0f;
    mAutoActionCount = 0;
    sAnimSequence.mModel = entityModel;
    sAnimFrameStepper = AnimFrameStepper{};
    sAnimFrameStepper.model = entityModel;
    sAnimFrameStepper.timer = kViewerFrame;
    sAnimFrameStepper.stepFPS = 30;
    sAnimFrameStepper.needsAligning = true;
    sAnimFrameStepper.timeScale = 1.0f;
    sAnimFrameStepper.frame = FrameOf(FirstLayerTime(entityModel));
    if (entityModel != nullptr) {
        // The viewer alone advances the animation, one stepper step per frame.
        entityModel->Flags &= ~World::kModelStepAnim;
        // Row 3 of the matrix is the model's position, which the camera aims at, and row 0 is its
        // right axis, which gives the starting yaw.
        const Math::Vector4* mat = entityModel->Mat;
        sAnimViewerCamera.Start({mat[3].data.x, mat[3].data.y, mat[3].data.z}, {mat[0].data.x, mat[0].data.y, mat[0].data.z});
    }
}

void zCompLogicAnimViewer::Advance() {
    if (entityModel == nullptr || sAnimSequence.mNumSteps == 0) return;
    AnimSequence& seq = sAnimSequence;
    // Only counts above 1 repeat the step. A last repeat and a hold, whose count is 0, both move
    // on.
    if (seq.mLoopsLeft > 1) {
        --seq.mLoopsLeft;
    } else {
        seq.mCurStep = (seq.mCurStep + 1) % seq.mNumSteps;
        seq.mLoopsLeft = seq.mSteps[seq.mCurStep].numRepeats;
    }
    StartCurrentStep();
    const AnimSequence::Step& step = seq.mSteps[seq.mCurStep];
    if (step.numRepeats == 0) return;
    const int following = seq.mLoopsLeft > 1 ? seq.mCurStep : (seq.mCurStep + 1) % seq.mNumSteps;
    // Adding instead of assigning carries the overshoot along, so the rhythm does not drift with
    // the frame rate.
    mTimer += mCurAnimCycleDuration;
    // The next start comes early by its own blend, so the blend falls inside this cycle. A cycle
    // of 2 s followed by a 15-frame blend leaves 1.5 s on the timer.
    mTimer -= static_cast<float>(seq.mSteps[following].blendFrames) / 30.0f;
    // A blend longer than the cycle leaves no waiting time, and the next Update advances again.
    if (mTimer < 0.0f) mTimer = 0.0f;
}

void zCompLogicAnimViewer::Update(float dt) {
    AnimFrameStepper& stepper = sAnimFrameStepper;
    stepper.Step(dt, FirstLayerTime(stepper.model));
    if (sAnimSequence.mNumSteps > 0) {
        const AnimSequence::Step& current = sAnimSequence.mSteps[sAnimSequence.mCurStep];
        bool advance = false;
        if (current.numRepeats != 0) {
            // A press during a timed step is thrown away; kept, it would end a later hold as soon
            // as that began.
            mActionPressed = false;
            mTimer -= stepper.timeToAdvance;
            advance = mTimer <= 0.0f;
        } else {
            if (mAutoAction != 0) {
                mAutoActionTimer -= stepper.timeToAdvance;
                if (mAutoActionTimer <= 0.0f) {
                    mActionPressed = true;
                    mAutoActionCount = (mAutoActionCount + 1) % 5;
                    const float d = mCurAnimCycleDuration;
                    // The waits vary with the count, which runs from 0 to 4. For a cycle of 1 s
                    // they are 2.2, 2.4, 2.6, 2.8 and 2.0 s, then the round repeats.
                    mAutoActionTimer = 2.0f * d + 0.2f * static_cast<float>(mAutoActionCount) * d;
                }
            }
            if (mActionPressed) {
                mActionPressed = false;
                advance = true;
            }
        }
        if (advance) Advance();
    }
    // This comes after Advance, so a transition started in this call already receives the frame's
    // time. A paused stepper gives 0 and the pose stays.
    if (stepper.timeToAdvance > 0.0f && stepper.model != nullptr && stepper.model->Anim != nullptr) {
        xAnimPlayUpdate(stepper.model->Anim, stepper.timeToAdvance);
    }
    stepper.frame = FrameOf(FirstLayerTime(stepper.model));
}
