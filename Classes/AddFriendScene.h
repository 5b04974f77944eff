#pragma once
#include "SceneFrame.h"

// PLACEHOLDER for the friends view, here only in its recipient-picker role: it takes over the
// gift flag its host set (and clears the global, as the real view's set-up does) and shows its
// name until the friends view itself is built. The host panel's close button removes it.
class AddFriendScene : public SceneFrame {
public:
    // The friends view as recipient picker over `host`, which has set the gift flag of what it
    // gives: the host's panel reads "Choose Neighbor" and node_menu holds the view. Null when
    // the view cannot be made.
    static AddFriendScene* openAsRecipientPicker(engine::Node* host);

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
