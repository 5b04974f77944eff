#include "platform/engine/Application.h"

#include "platform/engine/Director.h"

namespace engine {

namespace {
Application* current = nullptr;
}

Application::Application() { current = this; }

Application::~Application() {
    if (current == this) current = nullptr;
}

Application* Application::getInstance() { return current; }

void Application::setAnimationInterval(float interval) { Director::get().setAnimationInterval(interval); }

}  // namespace engine
