#include "Engine/Game/AutotargetObject.h"

#include "Platform/Console/OS/OS.h"

AutotargetObject autotargetObjects[kMaxAutotargetObjects] = {};
uint32_t numAutotargetObjects = 0;

void RegisterAutotargetObject(xBase* object, AutotargetObject::ObjectType type) {
    for (uint32_t i = 0; i < numAutotargetObjects; ++i)
        if (autotargetObjects[i].object == object) return;
    if (numAutotargetObjects == kMaxAutotargetObjects) {
        OSReport("auto-target list full (%u objects): object not registered\n", kMaxAutotargetObjects);
        return;
    }
    autotargetObjects[numAutotargetObjects++] = AutotargetObject{object, type};
}

void ForgetAutotargetObject(const xBase* object) {
    for (uint32_t i = 0; i < numAutotargetObjects; ++i)
        if (autotargetObjects[i].object == object) autotargetObjects[i].object = nullptr;
}
