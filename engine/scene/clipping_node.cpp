/*
 * Masks a subtree by queueing three stencil commands around it: one opens the mask, one switches
 * to the content, one ends the level. The stencil node is not among the children, so every
 * lifecycle call is passed on to it by hand. A counter shared by all clippers gives each nested
 * visit its level and must be back at its old value when the visit returns.
 */
#include "engine/scene/clipping_node.h"

#include "engine/base/log.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

// Nested clippers each take one bit of the 8-bit stencil.
constexpr int kMaxLevels = 8;
// Rises and falls with the recursion of visit, so it is zero between outermost clippers; the
// outermost one draws at level 1.
int activeLevels = 0;

}  // namespace

ClippingNode* ClippingNode::create()
{
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    auto* node = new ClippingNode();
    node->init();
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

ClippingNode::~ClippingNode() = default;

void ClippingNode::setStencil(Node* stencil)
{
    if (stencil == stencil_.get()) return;
    // The old stencil leaves while the reference still holds it. The new one gets both enter calls
    // here, because a running node's own onEnter has already passed.
    if (stencil_ && isRunning()) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    stencil_ = stencil;
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup()
{
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visitContent(Renderer& renderer, std::uint32_t flags)
{
    // Sorting comes first because the loop stops at the first order that is not negative: with -1,
    // 0 and 2, one child goes below draw and two above.
    sortAllChildren();
    const std::vector<Node*>& children = getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        children[i]->visit(renderer, modelViewTransform_, flags);
    draw(renderer, modelViewTransform_, flags);
    for (; i < children.size(); ++i) children[i]->visit(renderer, modelViewTransform_, flags);
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform,
                         std::uint32_t parentFlags)
{
    if (!visible_) return;
    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!stencil_ || !stencil_->isVisible()) {
        // No mask hides nothing when inverted and everything otherwise.
        if (inverted_) visitContent(renderer, flags);
        return;
    }
    // The ninth nested clipper still shows its content, only unmasked.
    if (activeLevels >= kMaxLevels) {
        static bool warned = false;
        if (!warned)
            log("ClippingNode: more than %d nested clippers; the deeper ones do not clip", kMaxLevels);
        warned = true;
        visitContent(renderer, flags);
        return;
    }
    ++activeLevels;
    StencilCommand command;
    command.level = activeLevels;
    command.inverted = inverted_;
    command.alphaThreshold = alphaThreshold_;
    command.step = StencilCommand::Step::BeginMask;
    renderer.addStencil(command, getGlobalZOrder());
    // Only the stencil's subtree gets the drawing-stencil flag; the content below is visited with
    // the plain flags.
    stencil_->visit(renderer, modelViewTransform_, flags | node_flags::kDrawingStencil);
    command.step = StencilCommand::Step::BeginContent;
    renderer.addStencil(command, getGlobalZOrder());
    visitContent(renderer, flags);
    command.step = StencilCommand::Step::End;
    renderer.addStencil(command, getGlobalZOrder());
    --activeLevels;
}

}  // namespace engine
