/*
 * Drives an engine event from two parameters. sceneEnter binds them to the event by name,
 * updateValue changes only the stored values, and updateSound passes those values to the kit and
 * starts or stops the event by comparing the RPM with its minimum. sceneExit drops the bindings.
 */
#include "Engine/Game/zSoundDromoEngine.h"

#include "Engine/Game/zGlobals.h"
#include "Platform/Sound/Event.h"

namespace {
float ClampTo(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }
} // namespace

void zSoundDromoEngine::DynamicParam::bind(zSoundDromoEngine* parent, const char* name) {
    m_pParent = parent;
    m_pParam = nullptr;
    if (parent->m_pProgAssetEvent && parent->m_pProgAssetEvent->getParameter(name, &m_pParam) == FMOD_OK && m_pParam) {
        m_pParam->getRange(&m_min, &m_max);
        m_pParam->setValue(m_min);
    }
    // Without such a parameter the range keeps its earlier limits, 0 to 1 at first, and the value
    // still starts at the bottom.
    m_value = m_min;
}

void zSoundDromoEngine::DynamicParam::unbind() {
    m_pParent = nullptr;
    m_pParam = nullptr;
}

void zSoundDromoEngine::DynamicParamRPM::updateValue(float input) {
    if (globals.NoSoundFX) return;
    // The input is a share of the range: with a range of 0 to 1000 and 0.5 the target is 500, and
    // an m_accel of 50 gets there from 0 in ten calls.
    const float target = m_min + (m_max - m_min) * ClampTo(input, 0.0f, 1.0f);
    if (m_value == target) return;
    // A step that would pass the target lands on it exactly, which lets updateSound test for the
    // minimum with ==.
    if (m_value < target) m_value = m_value + m_accel < target ? m_value + m_accel : target;
    else m_value = m_value - m_deAccel > target ? m_value - m_deAccel : target;
    m_value = ClampTo(m_value, m_min, m_max);
}

void zSoundDromoEngine::DynamicParamLoad::updateValue(float input) {
    if (globals.NoSoundFX) return;
    // Unlike the RPM, the input here is already in the parameter's own units, not a share from 0
    // to 1.
    m_value = ClampTo(input, m_min, m_max);
}

void zSoundDromoEngine::sceneEnter() {
    zSoundProgAsset::sceneEnter();
    active = true;
    if (globals.NoSoundFX) return;
    m_dynamicParamRpm.bind(this, "rpm");
    m_dynamicParamLoad.bind(this, "load");
}

void zSoundDromoEngine::sceneExit() {
    zSoundProgAsset::sceneExit();
    m_dynamicParamRpm.unbind();
    m_dynamicParamLoad.unbind();
    m_bIsSoundRunning = false;
}

void zSoundDromoEngine::updateSound() {
    if (!active || globals.NoSoundFX) return;
    if (m_pProgAssetEvent) m_pProgAssetEvent->set3DAttributes(&m_pos, nullptr, nullptr);
    // Position and values are set before the start below, so the event begins with the current
    // ones.
    if (m_dynamicParamRpm.m_pParam) m_dynamicParamRpm.m_pParam->setValue(m_dynamicParamRpm.m_value);
    if (m_dynamicParamLoad.m_pParam) m_dynamicParamLoad.m_pParam->setValue(m_dynamicParamLoad.m_value);
    const bool atMinimum = m_dynamicParamRpm.m_value == m_dynamicParamRpm.m_min;
    if (m_bIsSoundRunning && atMinimum) {
        if (m_pProgAssetEvent) m_pProgAssetEvent->stop(false);
        m_bIsSoundRunning = false;
    } else if (!m_bIsSoundRunning && !atMinimum) {
        if (m_pProgAssetEvent) m_pProgAssetEvent->start();
        m_bIsSoundRunning = true;
    }
}
