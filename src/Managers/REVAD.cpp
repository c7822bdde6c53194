/*
 * Both digests go through the login road's one hook, so equal texts sign alike.
 */
#include "Managers/REVAD.h"

#include "Managers/LoginManagerShell.h"

namespace dw {

std::string REVAD::hash(std::string_view text) { return LoginRoadShell::hash(text); }

std::string REVAD::battleHash(std::string_view text) { return LoginRoadShell::hash(text); }

}  // namespace dw
