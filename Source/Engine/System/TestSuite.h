#pragma once

#include "Source/Engine/System/Module.h"

namespace Test {

/// An ordering anchor: other modules place themselves after it for Startup and before it for
/// Shutdown. Every handler is empty.
class TestSuite : public System::Module {
public:
    TestSuite();
};

extern TestSuite* testSuiteModule;

} // namespace Test
