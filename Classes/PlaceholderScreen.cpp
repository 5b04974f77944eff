// PLACEHOLDER: each screen here is replaced by its own class.
#include "PlaceholderScreen.h"

#include "GameData.h"
#include "ScreenRoutes.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
constexpr float kNameFontSize = 52;

}  // namespace

engine::Scene* PlaceholderScreen::createScene(const std::string& screenClass)
{
    return SceneFrame::sceneWith<PlaceholderScreen>(screenClass);
}

bool PlaceholderScreen::init()
{
    // The base class has to be set up before children are added; if that fails, nothing is logged
    // or built and the failure is passed on.
    if (!SceneFrame::init()) return false;
    engine::log("Placeholder screen: %s for spider %d", screenClass.c_str(), currentSelectedSpider);
    addViewBackground(kBackgroundOpacity);
    engine::Label* name = createLabel(screenClass, kNameFontSize);
    name->setPosition(kDesignCentreX, kDesignCentreY);
    addChild(name);
    // A panel that cannot be created does not fail the screen: it still opens with its name, but
    // without the close button.
    if (TopBottomPanel* panel = TopBottomPanel::create(PanelMode::kClose)) addChild(panel, TopBottomPanel::kZOrder);
    return true;
}
