#pragma once
// How to play, view 12 of the menu hub: four instruction pictures in a list that scrolls
// vertically and stops at its ends. No buttons; the hub's close button leaves it.
#include "SceneFrame.h"
#include "platform/engine/ListView.h"

class HowToPlayScene : public SceneFrame {
public:
    static constexpr int kPageCount = 4;

    bool init() override;
    const char* className() const override { return "HowToPlayScene"; }

    void createMainMenu();

    engine::ListView* getPageList() const { return pageList; }

protected:
    HowToPlayScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    engine::ListView* pageList = nullptr;
};
