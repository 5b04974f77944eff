#pragma once
#include <string>

#include "MenuScene.h"
#include "TopBottomPanel.h"
#include "platform/engine/TestDriver.h"
#include "support/PlaceholderView.h"

// Lookups shared by the shared-screen tests.
namespace screens {

inline TopBottomPanel* panelIn(engine::Node* root = nullptr) { return engine::test::findFirstOf<TopBottomPanel>(root); }

inline engine::Node* gridButton(MenuScene* hub, int view) { return hub->getGridMenu()->getChildByTag(view); }

inline PlaceholderView* openPlaceholder() { return dynamic_cast<PlaceholderView*>(node_menu.get()); }

// The class of the open view, the one a placeholder stands for included; "" when none is open.
inline std::string openViewClass()
{
    if (PlaceholderView* placeholder = openPlaceholder()) return placeholder->getViewClass();
    return node_menu ? node_menu->className() : "";
}

}  // namespace screens
