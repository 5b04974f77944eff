#pragma once
// PLACEHOLDER home screen: a plain scene under the home screen's name, so that the start-up chain
// has somewhere to go. The home screen task replaces this class.
#include "platform/engine/Scene.h"

class MatchesBoxScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    bool init() override;
    const char* className() const override { return "MatchesBoxScene"; }
};
