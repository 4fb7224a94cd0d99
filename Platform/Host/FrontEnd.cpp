#include "Platform/Host/FrontEnd.h"

#include "Platform/Host/Harness.h"

namespace Host {
namespace {

// Constant-initialised: a front end installs itself during static initialisation.
const FrontEnd* gBuiltFrontEnd = nullptr;

} // namespace

void SetBuiltFrontEnd(const FrontEnd* frontEnd) { gBuiltFrontEnd = frontEnd; }
const FrontEnd* BuiltFrontEnd() { return gBuiltFrontEnd; }
const FrontEnd* OpenFrontEnd() { return GetHarness().WindowOpen() ? gBuiltFrontEnd : nullptr; }

} // namespace Host
