#include "Source/Engine/System/TestSuite.h"

namespace Test {

TestSuite::TestSuite() {
    const int32_t startup = Bit(EventType::Startup), shutdown = Bit(EventType::Shutdown), update = Bit(EventType::Update);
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
