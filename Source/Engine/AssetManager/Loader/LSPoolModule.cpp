/*
 * Owns a fixed set of load streams, each paired with its own media file, and lends them out.
 * Startup builds the pairs, Take resets a free stream and marks it in use, Update steps the
 * streams in use, and Give takes one back. The inUse flag decides both who is stepped and who can
 * be taken. A cancelled stream clears that flag itself.
 */
#include "Source/Engine/AssetManager/Loader/LSPoolModule.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/AssetNew.h"
#include "Source/Engine/AssetManager/Loader/CloseAndWait.h"
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/IO/MediaModules.h"
#include "Source/Engine/System/TestSuite.h"

using namespace System;

namespace Loader {

LSPoolModule::LSPoolModule() { events.stage[0] = kEventStartup | kEventShutdown | kEventUpdate; }

// Starts after the test suite and media modules and shuts down before them, so the media module is
// still up while the streams' files are closed.
const RelativePriority* LSPoolModule::GetPriority(int& count) const {
    static RelativePriority r[4];
    r[0] = {PRIORITY_AFTER, Test::testSuiteModule, kEventStartup};
    r[1] = {PRIORITY_BEFORE, Test::testSuiteModule, kEventShutdown};
    r[2] = {PRIORITY_AFTER, IO::mediaModule, kEventStartup};
    r[3] = {PRIORITY_BEFORE, IO::mediaModule, kEventShutdown};
    return RelationTable(r, count);
}

void LSPoolModule::Startup(int stage) {
    if (stage != 0) return;
    // Fills empty slots and keeps those already made. A slot whose stream or media file cannot be
    // allocated stays null, and the other methods skip it, so the pool just gets smaller.
    for (LoadStream*& s : streamList) {
        if (s) continue;
        s = AssetManager::New<LoadStream>();
        if (!s) continue;
        s->mediaFile = AssetManager::New<IO::MediaFile>();
        if (!s->mediaFile) {
            AssetManager::Delete(s);
            s = nullptr;
            continue;
        }
        s->Reset();
    }
}

void LSPoolModule::Shutdown(int stage) {
    if (stage != 0) return;
    for (LoadStream*& s : streamList) {
        if (!s) continue;
        // The file is closed before its object is deleted, and that object goes before the stream
        // that holds the pointer to it.
        CloseAndWait(s->mediaFile);
        AssetManager::Delete(s->mediaFile);
        AssetManager::Delete(s);
        s = nullptr;
    }
}

void LSPoolModule::Update(int stage) {
    if (stage != 0) return;
    for (LoadStream* s : streamList) {
        if (s && s->inUse) s->Update();
    }
}

LoadStream* LSPoolModule::Take() {
    for (LoadStream* s : streamList) {
        if (s && !s->inUse) {
            s->Reset();
            s->inUse = true;
            return s;
        }
    }
    OSReport("LSPoolModule: all %d load streams are in use\n", kStreams);
    return nullptr;
}

void LSPoolModule::Give(LoadStream* s) {
    if (!s) return;
    // A failed table load leaves its query listed for a frame more: it must not answer the stream's next user.
    mstQueryModule->ForgetQueries(&s->worker.connectInfo.ourQuery);
    Domains::DynaMem::Release(s->myMetaDataMem);
    s->myMetaDataMem = nullptr;
    s->inUse = false;
}

namespace {
LSPoolModule gLSPoolModule;
ModuleRegistrator gLSPoolRegistrator(&gLSPoolModule, "LSPoolModule");
} // namespace

LSPoolModule* lsPoolModule = &gLSPoolModule;

} // namespace Loader
