#pragma once
// The loading spinner shown while a server request runs: "Loading_%d.png" 1 to 16 at 0.1 s
// each, for ever while shown, at the screen centre, above every popup (z 6001), hidden until shown.
//
//   spinner.build(this);                  // in the screen's or view's init()
//   spinner.show(); ... spinner.hide();   // around the request; buttons check isShowing()
#include "platform/engine/Node.h"
#include "platform/engine/Sprite.h"

class LoadingSpinner {
public:
    static constexpr int kZOrder = 6001;

    // Adds the hidden spinner to `host`.
    void build(engine::Node* host);
    void show() { setShown(true); }
    void hide() { setShown(false); }
    bool isShowing() const { return sprite && sprite->isVisible(); }
    engine::Sprite* getSprite() const { return sprite; }

private:
    void setShown(bool shown);

    engine::Sprite* sprite = nullptr;
};
