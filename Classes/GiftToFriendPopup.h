#pragma once
// The question before a spider or a habitat item goes to a friend ("Send This ... to a friend ?"),
// on the care and item screens. Cancel hides it; Send hides it at once, lets the host mark what is
// given and opens the friends list over the host to pick whom it goes to.
//
//   giftPopup.build(this, [] { isGiftCurrentHabitatItem = true; });
//   giftPopup.show("Send This\n" + name + "\nto a friend 7 Coins ?");
#include <functional>
#include <string>

#include "QuestionPopup.h"

class GiftToFriendPopup {
public:
    // Built hidden on `host`; `markGift` runs on Send, before the friends list opens.
    bool build(engine::Node* host, std::function<void()> markGift);
    void show(const std::string& text) { question.show(text); }
    bool isShowing() const { return question.isShowing(); }

private:
    void closeGiftPopup();
    void giftSpider();

    QuestionPopup question;
    engine::Node* host = nullptr;
    std::function<void()> markGift;
};
