/*
 * The tests check when the exception handler loads its map file and that the memory it takes is
 * returned. An inactive handler must leave its map data alone at startup, while an active one
 * reads the whole file and gives the text back before startup returns. Free space in the MEM1
 * heap, measured before and after, reveals a leak. Reading needs the file stream module, so those
 * tests use a fixture of their own that starts it.
 */
#include "Source/Engine/Debug/ExceptionHandler.h"

#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "TestSupport.h"

namespace {

using ExceptionHandlerTest = EngineTest;

uint32_t Mem1FreeBytes() { return MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle); }

TEST_F(ExceptionHandlerTest, IsDefinedButNeverRegistered) {
    // Walks the linked list of registered modules; the handler's name must not turn up in it.
    for (System::ModuleRegistrator* r = System::ModuleRegistrator::head; r; r = r->next)
        EXPECT_STRNE(r->mod->name, "ExceptionHandler");
    Debug::ExceptionHandler handler;
    EXPECT_FALSE(handler.active);
}

TEST_F(ExceptionHandlerTest, InactiveHandlerReadsNothingAndItsDestructorFreesTheMap) {
    const uint32_t before = Mem1FreeBytes();
    {
        Debug::ExceptionHandler handler;
        handler.mapFileData.mapFilename = "program.map";
        handler.mapFileData.mapFuncStrings =
            static_cast<char*>(Memory::AllocGlobalHeap(256, Memory::GlobalHeapMain, eMemMgrTag_ExceptionHandler, false));
        handler.mapFileData.mapFuncList = static_cast<Debug::MapFuncEntry*>(
            Memory::AllocGlobalHeap(8 * sizeof(Debug::MapFuncEntry), Memory::GlobalHeapMain, eMemMgrTag_ExceptionHandler, false));
        handler.mapFileData.mapFuncCount = 8;
        // Proves that the two blocks come from the heap being measured; otherwise the equality at
        // the end would say nothing.
        ASSERT_LT(Mem1FreeBytes(), before);
        char* strings = handler.mapFileData.mapFuncStrings;
        handler.Startup(0);
        EXPECT_EQ(handler.mapFileData.mapFuncStrings, strings);
        EXPECT_EQ(handler.mapFileData.mapFuncCount, 8u);
    }
    // The handler went out of scope at the brace above, so its destructor has already run.
    EXPECT_EQ(Mem1FreeBytes(), before);
}

} // namespace

#include "Source/Engine/IO/FileModules.h"
#include "tests/Platform/Console/DVD/DiscTestSupport.h"

namespace {

class MapFileTest : public DiscTest {
protected:
    // The module starts after the base fixture is ready and stops before that is torn down.
    void SetUp() override {
        DiscTest::SetUp();
        ASSERT_TRUE(System::ModuleManager::StartModules({IO::lfstreamModule}));
    }
    void TearDown() override {
        System::ModuleManager::StopModules();
        DiscTest::TearDown();
    }
};

TEST_F(MapFileTest, ActiveHandlerReadsTheMapFileAndGivesTheTextBack) {
    Write("program.map", std::string(20, 'm')); // small enough that a pool block would not be 32-aligned
    System::config->io.mediaIO.contentRoot = root_.c_str();
    Debug::ExceptionHandler handler;
    handler.active = true;
    handler.mapFileData.mapFilename = "program.map";
    const uint32_t before = Mem1FreeBytes();
    handler.Startup(0);
    EXPECT_EQ(Mem1FreeBytes(), before); // read whole and given back
    // The 20 bytes round up to one 32-byte transfer from offset 0.
    EXPECT_NE(Log().find("read program.map 0 32 32"), std::string::npos) << Log(); // one aligned transfer
    EXPECT_EQ(handler.mapFileData.mapFuncCount, 0u);

    handler.mapFileData.mapFilename = "missing.map"; // a failed open ends the load quietly
    handler.Startup(0);
    EXPECT_EQ(Mem1FreeBytes(), before);
}

} // namespace
