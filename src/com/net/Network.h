#pragma once
// The client's one HTTP client (and so its one connection pool), on the game thread's runtime. The shell may hand
// in its own at boot; otherwise one is made on first use for the current runtime, and made again when the current
// runtime changes (each test has its own).
#include "platform/net/http/HttpClient.h"

namespace dw::Network {

platform::HttpClient& http();
// Uses this client from now on (nullptr: go back to the one made on first use). The caller keeps it alive.
void use(platform::HttpClient* client);
// Milliseconds on the runtime's clock (0 without a runtime).
int64_t now();

}  // namespace dw::Network
