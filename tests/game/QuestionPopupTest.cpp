#include "QuestionPopup.h"
#include "TopBottomPanel.h"
#include "support/ScreenTest.h"

namespace {

using namespace engine::test;

class QuestionPopupTest : public ScreenTest {};

// A view's question reaches the panel of the screen hosting the view, locks it while it shows
// and frees it again when it closes at once; both buttons end in the owner's handler.
TEST_F(QuestionPopupTest, LocksTheHostPanelWhileShowingAndHandsBothTagsToTheOwner)
{
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* host = engine::Layer::create();
    scene->addChild(host);
    TopBottomPanel* panel = TopBottomPanel::create(1);
    host->addChild(panel, TopBottomPanel::kZOrder);
    engine::Layer* view = engine::Layer::create();
    host->addChild(view);
    runScene(scene);

    std::vector<int> tapped;
    QuestionPopup question;
    ASSERT_TRUE(question.build(view, "Sell_Sell.png", [&](engine::Ref* sender) {
        tapped.push_back(dynamic_cast<engine::Node*>(sender)->getTag());
    }));
    question.show("Sell This\nStone\nFor 5 Coins ?");
    EXPECT_TRUE(question.isShowing());
    EXPECT_FALSE(panel->getCloseItem()->isEnabled());
    EXPECT_EQ(question.getLabel()->getString(), "Sell This\nStone\nFor 5 Coins ?");

    advance(0.3);
    tapAndStep(findByPicture("Sell_Cancle.png", question.frame().panel()));
    tapAndStep(findByPicture("Sell_Sell.png", question.frame().panel()));
    EXPECT_EQ(tapped, (std::vector<int>{QuestionPopup::kCancelTag, QuestionPopup::kActionTag}));

    question.hide(true);
    EXPECT_FALSE(question.isShowing());
    EXPECT_TRUE(panel->getCloseItem()->isEnabled());
}

}  // namespace
