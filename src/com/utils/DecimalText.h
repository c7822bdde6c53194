#pragma once
// A figure as text for a readout: rounded halves upwards to the decimals given, written without trailing zeros
// ("0.5", "1", "-0.25"; never "-0").
#include <string>

namespace dw {

std::string decimalText(double value, int decimals);

}  // namespace dw
