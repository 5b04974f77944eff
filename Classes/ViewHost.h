#pragma once
#include "platform/engine/Node.h"

class TopBottomPanel;

// A screen that lays views over itself as its children (the menu hub, the habitat item screen and
// the care screen). A view reaches its host's panel, and asks the host to reload after it has
// changed the spider collection, through this one interface.
class ViewHost {
public:
    // The host of a view the host added as its child; null when the parent hosts no views.
    static ViewHost* of(const engine::Node* view);
    // The panel of the view's host: the host's own, or the one its nearest ancestor carries.
    static TopBottomPanel* panelOf(engine::Node* view);

    virtual TopBottomPanel* getHostPanel() const = 0;
    // After the view has erased or changed spiders; a host that shows no spider does nothing.
    virtual void updatePopupData() {}

protected:
    ViewHost() = default;
    ViewHost(const ViewHost&) = default;
    ViewHost& operator=(const ViewHost&) = default;
    ~ViewHost() = default;
};
