#pragma once
// Made once by the start-up's initialisation and kept by nobody; it holds nothing.
namespace dw {

class PanelManager {};

}  // namespace dw
