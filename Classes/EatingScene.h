#pragma once
// PLACEHOLDER care screen: records the spider it was opened for, so that the ways into the care
// screen work and can be tested before the care screen itself is built.
#include "SceneFrame.h"

class EatingScene : public SceneFrame {
public:
    // Stores `spider` (1-based into spiderData_var) in currentSelectedSpider.
    static engine::Scene* createScene(int spider);
    bool init() override;
    const char* className() const override { return "EatingScene"; }

protected:
    EatingScene() = default;
    friend class SceneFrame;  // createLayer constructs it
};
