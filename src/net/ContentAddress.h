#pragma once
// Addresses of files that a server names for the client to fetch (a banner, an offer's picture, a replay): the
// client fetches only files of the deployment's own hosts, never any address on the web a server may name.
#include <string_view>

namespace dw::ContentAddress {

// Whether the address names a file of the host whose base address is given: a path (no scheme, not "//host"),
// resolved below the base, or an http or https address whose host and port are the base's (case aside).
bool onHost(std::string_view address, std::string_view base);

}  // namespace dw::ContentAddress
