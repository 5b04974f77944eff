#include "support/ScreenLayout.h"

namespace screens {

engine::Rect worldBox(const engine::Node* node)
{
    const engine::Size& size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
}

bool liesInside(const engine::Rect& inner, const engine::Rect& outer)
{
    constexpr float kRounding = 0.01f;
    return inner.getMinX() >= outer.getMinX() - kRounding && inner.getMaxX() <= outer.getMaxX() + kRounding &&
           inner.getMinY() >= outer.getMinY() - kRounding && inner.getMaxY() <= outer.getMaxY() + kRounding;
}

}  // namespace screens
