// Takes its place in the dispatch order now; its handlers are empty until the text layer is built.
#include "Source/Engine/UI/FontModule.h"

namespace UI {

FontModule::FontModule() {
    using namespace System;
    events.stage[0] = kEventStartup | kEventShutdown | kEventStepBegin | kEventStepEnd | kEventFinalStepEnd | kEventFirstUpdate;
}

unsigned long long FontModule::prototypeID = 0;

namespace {
FontModule gFontModule;
System::ModuleRegistrator gFontRegistrator(&gFontModule, "Font.cpp");
} // namespace

FontModule* fontModule = &gFontModule;

} // namespace UI
