/*
 * Creates clipping nodes; without an argument the stencil is null and can be set later.
 */
#include "platform/engine/ClippingNode.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = initAndAutorelease(new ClippingNode());
    node->setStencil(stencil);
    return node;
}

}  // namespace engine
