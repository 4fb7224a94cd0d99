#pragma once
// The cinematic list: the cinematic and camera-fly entities register there, and the cinematic
// module updates each of them once per frame.

#include "Source/Engine/System/Module.h"

namespace Video {

/// Something that plays along the frames: a cinematic or a camera fly.
class ICinematicElement {
public:
    virtual ~ICinematicElement() = default;
    /// One frame of `dt` seconds.
    virtual void CinematicUpdate(float dt) = 0;
};

/// Elements the list holds at once.
constexpr int kMaxCinematicElements = 128;

/// Appends an element; null is ignored. Refused (reported) when the list is full or not there.
void AddCinematic(ICinematicElement* element);
/// Takes every entry equal to the element out, the last entry taking its place; null is ignored.
void RemoveCinematic(ICinematicElement* element);

} // namespace Video

/// The cinematic module: stage 2 Startup (makes the list), Shutdown (frees it) and Update (updates
/// every element, in list order, by the frame time).
class CinematicModule : public System::Module {
public:
    CinematicModule();
    void Startup(int stage) override;
    void Shutdown(int stage) override;
    void Update(int stage) override;

    Video::ICinematicElement** elements = nullptr;
    int count = 0;
};

namespace Video {
extern CinematicModule* cinematicModule;
}
