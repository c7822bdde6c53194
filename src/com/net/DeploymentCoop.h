#pragma once
// The co-op connection's settings of a deployment (beside net/Deployment.h, whose settings every part reads). The
// connection carries the session key and room passwords, so its scheme is "wss" (certificate and host name checked)
// unless the deployment names "ws" (DUSKWARDEN_COOP_SCHEME or "coop_scheme" of the DUSKWARDEN_CONFIG file; any other
// value is logged and "wss" taken). The port is DUSKWARDEN_COOP_PORT or "coop_port", "" when unset. Both are read at
// each use, so a program that starts its own server may set them late.
#include <string>

namespace dw::DeploymentCoop {

std::string scheme();
std::string port();
// A program or a test setting both directly; "" returns a setting to the environment and file.
void set(std::string scheme, std::string port);

}  // namespace dw::DeploymentCoop
