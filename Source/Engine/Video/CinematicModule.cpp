/*
 * Keeps an unordered array of cinematic elements and advances them by the frame time. The array
 * exists only between Startup and Shutdown, and additions outside that span are refused. It holds
 * plain pointers and does not delete the elements, so each must be removed before it is destroyed.
 */
#include "Source/Engine/Video/CinematicModule.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/System/Globals.h"

CinematicModule::CinematicModule() { events.stage[2] = System::kEventStartup | System::kEventShutdown | System::kEventUpdate; }

void CinematicModule::Startup(int) {
    elements = new Video::ICinematicElement*[Video::kMaxCinematicElements];
    count = 0;
    if (!elements) OSReport("CinematicModule: no memory for the cinematic list\n");
}

void CinematicModule::Shutdown(int) {
    delete[] elements;
    elements = nullptr;
    count = 0;
}

void CinematicModule::Update(int) {
    for (int i = 0; i < count; ++i) elements[i]->CinematicUpdate(Globals::dt);
}

namespace {
CinematicModule gCinematicModule;
System::ModuleRegistrator gCinematicRegistrator(&gCinematicModule, "CinematicModule");
} // namespace

CinematicModule* Video::cinematicModule = &gCinematicModule;

namespace Video {

void AddCinematic(ICinematicElement* element) {
    if (!element) return;
    CinematicModule& m = *cinematicModule;
    if (!m.elements || m.count == kMaxCinematicElements) {
        OSReport("CinematicModule: the cinematic list %s; an element is not added\n", m.elements ? "is full (128 elements)" : "does not exist");
        return;
    }
    m.elements[m.count++] = element;
}

void RemoveCinematic(ICinematicElement* element) {
    if (!element) return;
    CinematicModule& m = *cinematicModule;
    for (int i = 0; i < m.count;) {
        // The index stays put after a removal because the entry moved in from the end is still
        // unchecked. Removing A from A, B, A first moves the last A to the front, then B, and
        // leaves just B.
        if (m.elements[i] == element) m.elements[i] = m.elements[--m.count];
        else ++i;
    }
}

} // namespace Video
