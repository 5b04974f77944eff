/*
 * Builds screen roots and layers, sized from the Director's window size at creation, or for a
 * colour layer from a size the caller gives. The shorter LayerColor::create overloads fill in
 * transparent black and the window size and end in the three-argument one.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Director.h"

namespace engine {

Scene* Scene::create() { return initAndAutorelease(new Scene()); }

bool Scene::init() {
    setContentSize(Director::get().getWinSize());
    return true;
}

Layer* Layer::create() { return initAndAutorelease(new Layer()); }

bool Layer::init() {
    setContentSize(Director::get().getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return create(Color4B{0, 0, 0, 0}); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::get().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    // Takes the place of init(), which would put the window size over the one asked for.
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    setContentSize({width, height});
    // The colour is split: {255, 0, 0, 128} becomes node colour {255, 0, 0} and opacity 128.
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

}  // namespace engine
