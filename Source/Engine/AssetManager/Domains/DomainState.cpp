// Waits for the domains: none is ever loaded, so none is unloading.
#include "Source/Engine/AssetManager/Domains/DomainState.h"

bool Domains::IsDomainUnloading() { return false; }
