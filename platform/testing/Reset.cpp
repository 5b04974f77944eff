/*
 * Returns the platform's shared singletons to a starting state between tests, either completely or
 * as an app restart would.
 */
#include "platform/testing/Reset.h"

#include "platform/ads/Ads.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Http.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainQueue.h"
#include "platform/engine/Texture.h"
#include "platform/javaside/JavaSide.h"
#include "platform/relay/Factory.h"
#include "platform/social/Social.h"

namespace platform {

void resetForTests() {
    relay::resetForTests();
    engine::resetForTests();
    engine::HttpClient::get().shutdown();
    javaside::Registry::clear();
    audio::AudioEngine::get().reset();
    ads::FirstNetwork::get().reset();
    ads::SecondNetwork::get().reset();
    social::Plugin::get().reset();
    engine::KeyValueStore::reset();
    engine::Log::reset();
}

// Leaves the key-value store alone, so a login saved by the local profile is still there
// afterwards. The social plugin loses its listener and back end, so a test must set them again.
void restartForTests() {
    engine::Director::get().reset();
    engine::MainQueue::clear();
    audio::AudioEngine::get().reset();
    engine::TextureCache::get().clear();
    social::Plugin::get().reset();
}

}  // namespace platform
