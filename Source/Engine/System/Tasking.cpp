/*
 * Manages the life of the job processors in three steps: stage 0 makes an empty list with four
 * slots, stage 1 starts whatever has been added since, and shut-down stops them before freeing the
 * list.
 */
#include "Source/Engine/System/Tasking.h"

#include "Source/Engine/Memory/NewArray.h"

TaskingModule::TaskingModule() {
    // Shutdown is requested for stage 0 only, so the list is freed once.
    events.stage[0] = System::kEventStartup | System::kEventShutdown;
    events.stage[1] = System::kEventStartup;
}

void TaskingModule::Startup(int stage) {
    if (stage == 0) {
        jobProcessors = {};
        jobProcessors.pool = NewArray<System::JobProcessor*>(Memory::GlobalHeapMain, eMemMgrTag_System, kMaxJobProcessors);
        jobProcessors.poolSize = jobProcessors.pool ? kMaxJobProcessors : 0;
        return;
    }
    for (int i = 0; i < jobProcessors.size; ++i) jobProcessors[i]->Start();
}

void TaskingModule::Shutdown(int) {
    for (int i = 0; i < jobProcessors.size; ++i) jobProcessors[i]->Stop();
    DeleteArray(Memory::GlobalHeapMain, jobProcessors.pool, static_cast<unsigned long>(jobProcessors.poolSize));
    jobProcessors = {};
}

namespace {
TaskingModule gTaskingModule;
System::ModuleRegistrator gTaskingRegistrator(&gTaskingModule, "Tasking.cpp");
} // namespace

TaskingModule* System::taskingModule = &gTaskingModule;
