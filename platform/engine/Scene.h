#pragma once
#include "platform/engine/Node.h"

namespace engine {

// Root of a screen; covers the design area.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* className() const override { return "Scene"; }
};

// Base of every screen layer; covers the design area.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* className() const override { return "Layer"; }
};

// A flat colour; never takes touches.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    const char* className() const override { return "LayerColor"; }
};

}  // namespace engine
