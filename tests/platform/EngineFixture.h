#pragma once
#include <gtest/gtest.h>

#include "platform/engine/Director.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestDriver.h"

// A running empty scene on a freshly reset engine.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::resetForTests();
        engine::Director::get().runWithScene(engine::Scene::create());
    }
    void TearDown() override { engine::resetForTests(); }

    engine::Scene* scene() const { return engine::Director::get().getRunningScene(); }

    // A plain node of the given size, added to `parent` (the running scene by default).
    engine::Node* addBox(float w, float h, engine::Node* parent = nullptr)
    {
        engine::Node* node = engine::Node::create();
        node->setContentSize({w, h});
        (parent ? parent : scene())->addChild(node);
        return node;
    }
};
