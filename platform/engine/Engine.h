#pragma once

namespace engine {

// Brings the director, the release pool and every engine singleton back to their start state
// (log, main queue, pictures, texture cache, settings, URL opener and message boxes, random engine,
// system clock).
void resetForTests();

}  // namespace engine
