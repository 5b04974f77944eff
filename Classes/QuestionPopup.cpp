/*
 * Puts a text and two picture buttons on a PopupFrame and routes taps by the button's tag. The
 * Answers form of build wraps its two callbacks in one tap handler and hands that to the other
 * build, which also makes the label that show writes to.
 */
#include "QuestionPopup.h"

#include "GameData.h"
#include "SceneFrame.h"

bool QuestionPopup::build(engine::Node* host, const std::string& actionPicture, engine::MenuCallback onTap)
{
    if (!popup.build(host, "Sell_Popup.png")) return false;
    popup.locksPanelOf(host);
    label = popup.addMessageLabel();
    popup.addButtonRow({PopupFrame::button("Sell_Cancle.png", kCancelTag, onTap),
                        PopupFrame::button(actionPicture, kActionTag, onTap)});
    return true;
}

bool QuestionPopup::build(engine::Node* host, const std::string& actionPicture, Answers answers)
{
    return build(host, actionPicture, [answers = std::move(answers)](engine::Ref* sender) {
        engine::Node* button = SceneFrame::tappedNode(sender);
        if (!button || node_menu.get()) return;
        if (button->getTag() == kCancelTag) {
            SceneFrame::buttonClickAction(button);
            if (answers.onCancel) answers.onCancel();
        } else if (button->getTag() == kActionTag && answers.onAction) {
            answers.onAction(button);
        }
    });
}

void QuestionPopup::show(const std::string& text)
{
    // The label stays null until build has found the panel picture, so an earlier show does
    // nothing.
    if (!label) return;
    PopupFrame::setMessage(label, text);
    popup.show();
}
