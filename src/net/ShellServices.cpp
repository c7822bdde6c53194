/*
 * Keeps the registered shell's pointer without owning it.
 */
#include "net/ShellServices.h"

namespace dw {
namespace {
ShellServices* g_shell = nullptr;
}

ShellServices* shell() { return g_shell; }
void setShell(ShellServices* services) { g_shell = services; }

}  // namespace dw
