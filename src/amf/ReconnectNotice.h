#pragma once
// The call layer's reconnect notice for a caller that retries on its own (the version check at start-up): when its
// tries run out it waits behind the same one notice as the calls whose retries ran out, and the notice's button
// sends it again with them.
#include <functional>

namespace dw {

// Shows the notice (unless it is up) and runs resend once its button is pressed. False, and resend is dropped, when
// the shell has no notice to show.
bool waitBehindReconnectNotice(std::function<void()> resend);

}  // namespace dw
