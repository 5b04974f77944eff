/*
 * Leads a view to its parent host and that host's panel, or else to the nearest panel up the tree.
 */
#include "ViewHost.h"

#include "TopBottomPanel.h"

ViewHost* ViewHost::of(const engine::Node* view) { return view ? dynamic_cast<ViewHost*>(view->getParent()) : nullptr; }

TopBottomPanel* ViewHost::panelOf(engine::Node* view)
{
    const ViewHost* host = of(view);
    TopBottomPanel* panel = host ? host->getHostPanel() : nullptr;
    return panel ? panel : TopBottomPanel::nearest(view);
}
