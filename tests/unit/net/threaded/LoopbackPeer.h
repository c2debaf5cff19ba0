// The threaded connection tests' helpers: the shared loopback peer (a test's own server made of
// plain system calls, not the library under test), the frame writer, and a wait that drains the
// frame-loop queue.
#pragma once

#include "support/FrameQueueWait.h"
#include "support/LoopbackPeer.h"

namespace nettest {

using testsupport::frame;
using testsupport::LoopbackPeer;
using testsupport::waitFor;

} // namespace nettest
