#pragma once
#include <string>

#include "SceneFrame.h"

// A stand-in menu view for the panel's and the hub's tests: a dimmed layer showing a class name.
// It logs its name when opened and is closed by the host panel's close button.
// One that `releasesPanel` stands for a view that disables the panel while it works (leaderboard,
// daily gift): it enables the host panel's buttons again after a second.
class PlaceholderView : public SceneFrame {
public:
    static constexpr float kReleaseDelaySeconds = 1.0f;

    static PlaceholderView* create(const std::string& viewClass, bool releasesPanel = false);

    bool init() override;
    const char* className() const override { return "PlaceholderView"; }
    const std::string& getViewClass() const { return viewClass; }

protected:
    PlaceholderView(std::string viewClass, bool releasesPanel)
        : viewClass(std::move(viewClass)), releasesPanel(releasesPanel)
    {
    }

private:
    friend class SceneFrame;  // createLayer constructs it

    void releaseHostPanel();

    std::string viewClass;
    bool releasesPanel = false;
};
