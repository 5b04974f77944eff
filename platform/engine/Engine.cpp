/*
 * Puts the engine's shared state back to its start, one singleton after another. The main queue is
 * emptied first, so callbacks already waiting there are dropped before the director takes down its
 * scene.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainQueue.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Settings.h"
#include "platform/engine/System.h"
#include "platform/engine/Texture.h"

namespace engine {

void resetForTests() {
    MainQueue::clear();
    Director::get().reset();
    ReleasePool::drainAll();
    Log::clear();
    Pictures::get().reset();
    TextureCache::get().clear();
    Settings::reset();
    System::reset();
    Random::get().reset();
    Clock::useSystem();
}

}  // namespace engine
