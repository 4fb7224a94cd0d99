#pragma once
// An engine's sound: a programmatic sound whose event's "rpm" and "load" parameters follow the
// engine state its owner feeds in; silent while the RPM sits at its minimum.

#include "Engine/Game/zSoundProgAsset.h"

class zSoundDromoEngine : public zSoundProgAsset {
public:
    /// One parameter of the engine event, bound by name.
    class DynamicParam {
    public:
        virtual ~DynamicParam() = default;
        virtual void updateValue(float input) = 0;
        /// Binds the event's parameter of that name and sets it to the bottom of its range.
        void bind(zSoundDromoEngine* parent, const char* name);
        void unbind();

        zSoundDromoEngine* m_pParent = nullptr;
        FMOD::EventParameter* m_pParam = nullptr;
        float m_min = 0.0f;
        float m_max = 1.0f;
        float m_value = 0.0f;
    };
    /// The RPM: moves toward the input's share of the range by at most `m_accel` (rising) or
    /// `m_deAccel` (falling) per call.
    class DynamicParamRPM : public DynamicParam {
    public:
        void updateValue(float input) override;
        float m_accel = 0.0f;
        float m_deAccel = 0.0f;
    };
    /// The load: the input, clamped to the range, at once.
    class DynamicParamLoad : public DynamicParam {
    public:
        void updateValue(float input) override;
    };

    using zSoundProgAsset::zSoundProgAsset;
    void sceneEnter() override;
    void sceneReset() override { active = true; }
    void sceneExit() override;
    /// Hands on the position and both parameters; starts the event when the RPM leaves its minimum and
    /// stops it when it returns there exactly.
    void updateSound() override;

    DynamicParamRPM m_dynamicParamRpm;
    DynamicParamLoad m_dynamicParamLoad;
    bool m_bIsSoundRunning = false;
    bool active = false;
};
