#include "QuestionPopup.h"

bool QuestionPopup::build(engine::Node* host, const std::string& actionPicture, engine::MenuCallback onTap)
{
    if (!popup.build(host, "Sell_Popup.png")) return false;
    popup.locksPanelOf(host);
    label = popup.addMessageLabel();
    popup.addButtonRow({PopupFrame::button("Sell_Cancle.png", kCancelTag, onTap),
                        PopupFrame::button(actionPicture, kActionTag, onTap)});
    return true;
}

void QuestionPopup::show(const std::string& text)
{
    if (!label) return;
    PopupFrame::setMessage(label, text);
    popup.show();
}
