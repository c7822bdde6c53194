/*
 * Instantiates the JSON value template that the header declares extern.
 */
#include "platform/core/JsonOnce.h"

template class nlohmann::basic_json<>;
