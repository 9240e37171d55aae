#pragma once

#include "engine/base/ref_ptr.h"
#include "engine/scene/node.h"

namespace engine {

// Draws its children only where its stencil node draws (or only where it does not, when
// inverted). The stencil is drawn into the stencil buffer, never on screen; with an
// alpha threshold below 1 only its pixels more opaque than the threshold count.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    // The stencil lives in the clipping node's space and runs (actions, schedules) with it.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               std::uint32_t parentFlags) override;

protected:
    ClippingNode() = default;
    ~ClippingNode() override;

private:
    void visitContent(Renderer& renderer, std::uint32_t flags);

    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1.f;
    bool inverted_ = false;
};

}  // namespace engine
