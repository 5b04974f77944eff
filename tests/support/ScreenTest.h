#pragma once
#include <string>

#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestDriver.h"
#include "support/GameTest.h"

// A game test that runs screens: the design size the launch sets, a scene running in the
// director, taps through the real touch dispatch followed by the frame that acts on them.
class ScreenTest : public GameTest {
protected:
    void SetUp() override;

    // Runs the scene and steps one frame so that it has entered.
    void runScene(engine::Scene* scene);
    engine::Scene* runningScene() const { return engine::Director::get().getRunningScene(); }
    // The running scene's first layer of type T; null when there is none.
    template <class T>
    T* runningLayer() const
    {
        return engine::test::findFirstOf<T>(runningScene());
    }
    // Taps the node, then steps one frame (a pending scene replacement takes effect).
    bool tapAndStep(engine::Node* node);
    // Frames with the back key released in between.
    void pressBackAndStep();
    // How many times the effect has been played since the test began.
    static size_t effectCount(const std::string& file);
};
