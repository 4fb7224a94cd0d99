/*
 * Opens one named FMOD event, keeps it at m_pos and stops it. sceneEnter has to come before
 * updateSound does anything, and with sound effects off all three calls return at once.
 */
#include "Engine/Game/zSoundProgAsset.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundKitResult.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Sound/Event.h"
#include "Platform/Sound/EventGroup.h"
#include "Platform/Sound/EventProject.h"
#include "Platform/Sound/EventSystem.h"

void zSoundProgAsset::sceneEnter() {
    if (globals.NoSoundFX) return;
    m_pProgAssetEvent = nullptr;
    FMOD::EventSystem* system = zGetFMODEventSystem();
    FMOD::EventProject* project = nullptr;
    FMOD::EventGroup* group = nullptr;
    FMOD::Event* event = nullptr;
    // Each test guards the next call; whichever fails, the event stays null, and the sound is
    // queued all the same, with updateSound doing nothing for it.
    if (system && m_pStrProject && zSoundKitResultOK(system->getProject(m_pStrProject, &project)) && project && m_pStrGroup &&
        project->getGroup(m_pStrGroup, false, &group) == FMOD_OK && group && m_pStrEvent &&
        group->getEvent(m_pStrEvent, FMOD_EVENT_DEFAULT, &event) == FMOD_OK)
        m_pProgAssetEvent = event;
    m_pos = FMOD_VECTOR{};
    GlobalGetSoundModule()->soundProgAssetManager.add(this);
}

void zSoundProgAsset::updateSound() {
    if (globals.NoSoundFX || !m_pProgAssetEvent) return;
    // Null velocity and orientation leave those attributes alone.
    m_pProgAssetEvent->set3DAttributes(&m_pos, nullptr, nullptr);
}

void zSoundProgAsset::sceneExit() {
    if (globals.NoSoundFX) return;
    if (m_pProgAssetEvent) m_pProgAssetEvent->stop(false);
    m_pProgAssetEvent = nullptr;
    m_pos = FMOD_VECTOR{};
}
