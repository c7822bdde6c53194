#include "com/utils/Log.h"

namespace dw {

void Log::discard(std::string_view) {}

}  // namespace dw
