/*
 * Builds a dimmed layer with the class name at its centre. A view that releases its panel also
 * schedules one call at init, which switches the host panel's buttons back on after the delay.
 */
#include "support/PlaceholderView.h"

#include "TopBottomPanel.h"
#include "platform/engine/Log.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
constexpr float kNameFontSize = 52;

}  // namespace

PlaceholderView* PlaceholderView::create(const std::string& viewClass, bool releasesPanel)
{
    return SceneFrame::createLayer<PlaceholderView>(viewClass, releasesPanel);
}

bool PlaceholderView::init()
{
    if (!SceneFrame::init()) return false;
    engine::log("Placeholder view: %s", viewClass.c_str());
    addViewBackground(kBackgroundOpacity);
    engine::Label* name = createLabel(viewClass, kNameFontSize);
    name->setPosition(540, 960);
    addChild(name);
    if (releasesPanel) scheduleOnce([this](float) { releaseHostPanel(); }, kReleaseDelaySeconds, "releaseHostPanel");
    return true;
}

void PlaceholderView::releaseHostPanel()
{
    // The panel is looked up when the timer fires; with none found, nothing happens.
    if (TopBottomPanel* panel = TopBottomPanel::of(getParent())) panel->enableDisableCloseMenu(true);
}
