#pragma once
// Whether the domains are busy, as the game's start-up waits for its packs to unload.

namespace Domains {
/// A domain is still unloading.
bool IsDomainUnloading();
}
