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
// Ends the loader made on first use, if there is one: its downloads stop and its local reads report nowhere. Whoever
// ends the runtime or the HTTP client it was made on calls this first (a test's harness does at its stop); left
// standing, its reads would report to a runtime that is gone, and a new runtime or client at the same address would
// be taken for the old one.
void reset();

}  // namespace dw::AssetLoaders
