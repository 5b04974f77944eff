#pragma once

namespace platform {

// Every platform module back to the state of a fresh process: each module clears its own
// singletons; the key-value store is an empty in-memory one, the log captures nothing and
// HTTP has no back end.
void resetForTests();

// What a killed process loses: the running screens, queued work, sounds, textures and the
// social plugin. The store, settings, clock, log, pictures, the Java side and the HTTP back end
// stand outside the process (the device, the test's servers) and stay.
void restartForTests();

}  // namespace platform
