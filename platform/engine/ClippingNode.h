/*
 * A node that stores clipping settings for others to read back; nothing here clips or draws.
 */
#pragma once
#include "platform/engine/Node.h"

namespace engine {

// Children shown through a stencil; stencil, inversion and threshold are recorded.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    const char* className() const override { return "ClippingNode"; }

    void setStencil(Node* stencil) { stencil_ = stencil; }
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

private:
    ClippingNode() = default;
    // Holds a reference but is not added as a child here, so it is reached through getStencil().
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace engine
