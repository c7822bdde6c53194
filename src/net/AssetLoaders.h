#pragma once
// The client's one parallel asset loader, on the client's HTTP client. Its base address is the content host once
// the version check has named it; until then relative paths resolve against nothing and callers use full
// addresses. Made on first use for the current runtime, and made again when the runtime changes (each test has
// its own).
#include "platform/loader/AssetLoader.h"

namespace dw::AssetLoaders {

platform::AssetLoader& loader();

}  // namespace dw::AssetLoaders
