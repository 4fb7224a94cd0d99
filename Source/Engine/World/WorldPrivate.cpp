/*
 * Holds the shared scene pointer, null until something sets it.
 */
#include "Source/Engine/World/WorldPrivate.h"

namespace World {

Graphics::Scene* WorldPrivate::primaryScene = nullptr;

} // namespace World
