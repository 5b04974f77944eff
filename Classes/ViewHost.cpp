#include "ViewHost.h"

ViewHost* ViewHost::of(const engine::Node* view)
{
    return view ? dynamic_cast<ViewHost*>(view->getParent()) : nullptr;
}
