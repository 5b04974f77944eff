#pragma once
#include "SceneFrame.h"

// PLACEHOLDER for the friends view, here only in its recipient-picker role: it takes over the
// gift flag its host set (and clears the global, as the real view's set-up does) and shows its
// name until the friends view itself is built. The host panel's close button removes it.
class AddFriendScene : public SceneFrame {
public:
    bool init() override;
    const char* className() const override { return "AddFriendScene"; }

    bool isGiftSpiderMode() const { return giftSpiderMode; }
    bool isGiftHabitatItemMode() const { return giftHabitatItemMode; }

protected:
    AddFriendScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    bool giftSpiderMode = false;
    bool giftHabitatItemMode = false;
};
