/*
 * Registers a module that merely takes a place in the start-up, shut-down and update lists,
 * because relations to a module outside a list are ignored.
 */
#include "Source/Engine/System/TestSuite.h"

namespace Test {

TestSuite::TestSuite() {
    const int32_t startup = System::kEventStartup, shutdown = System::kEventShutdown, update = System::kEventUpdate;
    events.stage[0] = startup | shutdown;
    events.stage[1] = startup;
    events.stage[2] = startup | shutdown | update;
}

namespace {
TestSuite gTestSuite;
System::ModuleRegistrator gTestSuiteRegistrator(&gTestSuite, "Test::TestSuite");
} // namespace

TestSuite* testSuiteModule = &gTestSuite;

} // namespace Test
