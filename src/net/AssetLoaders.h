#pragma once
// The client's one parallel asset loader, on the client's one HTTP client. The application hands in its own at
// boot (with the web host as its base address), and the shell's screens and the start-up tasks share it; without
// one (tests, benchmarks), one is made on first use for the current runtime and the current HTTP client, and made
// again when either changes (each test has its own).
#include "platform/loader/AssetLoader.h"

namespace dw::AssetLoaders {

platform::AssetLoader& loader();
// Uses this loader from now on (nullptr: go back to the one made on first use). The caller keeps it alive.
void use(platform::AssetLoader* loader);

}  // namespace dw::AssetLoaders
