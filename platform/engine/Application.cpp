/*
 * Tracks the application object constructed last and turns switches between foreground and
 * background into single callbacks.
 */
#include "platform/engine/Application.h"

#include "platform/engine/Director.h"

namespace engine {

namespace {
Application* current = nullptr;
}

Application::Application() { current = this; }

Application::~Application() {
    // A newer application may have taken the place, and its pointer must survive this destructor.
    if (current == this) current = nullptr;
}

Application* Application::getInstance() { return current; }

void Application::enterBackground() {
    if (inBackground_) return;
    // Changed before the callback, which therefore already sees the new state.
    inBackground_ = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    applicationWillEnterForeground();
}

void Application::setAnimationInterval(float interval) { Director::get().setAnimationInterval(interval); }

}  // namespace engine
