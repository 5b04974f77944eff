#pragma once
#include <string>

#include "SceneFrame.h"

// PLACEHOLDER for a screen whose own class is not built yet (the fight, the forest):
// it shows the class name and logs it with the spider it was opened for; its panel's close
// button leads home.
class PlaceholderScreen : public SceneFrame {
public:
    static engine::Scene* createScene(const std::string& screenClass);

    bool init() override;
    const char* className() const override { return "PlaceholderScreen"; }
    const std::string& getScreenClass() const { return screenClass; }

protected:
    explicit PlaceholderScreen(std::string screenClass) : screenClass(std::move(screenClass)) {}

private:
    friend class SceneFrame;  // createLayer constructs it

    std::string screenClass;
};
