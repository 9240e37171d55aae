/*
 * Lays out a delegate's sections of items as a scrolling grid of cells and turns touches into
 * presses, taps and page turns. A reload asks the delegate for sizes, counts, headers and cells,
 * sizes the container and places everything in it; cells enter the shared list through addCell or
 * setCells, and hit tests, culling, paging and perspective all walk that list. The touch handlers
 * record a touched cell, a target sprite and a next page, and the frame update then carries out
 * the page move by shifting the tracking node and the container together. The delegate's data must
 * change before an insert or delete is asked for, because both read the new counts from it and
 * animate the cells from the old layout to the new one.
 */
#include "game/ui/sp_collection_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/input/touch.h"
#include "engine/render/texture2d.h"
#include "engine/scene/director.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float kCullingInterval = 0.025f;
const char* const kCullingKey = "SPCollectionView.visibilityUpdate";
// A touch that strays farther than this fraction of the screen width is a drag, not a tap.
constexpr float kTapSlop = 0.025f;
constexpr float kPressedScale = 0.95f;
// Marks the spring-back action so that a new press can find it on the cell and stop it.
constexpr int kSelectEffectTag = 10;

// The rect's origin is the corner with the smallest x and y: a centre of (100, 50) and a size of
// 40 by 20 give an origin of (80, 40). Callers pass a node's position as the centre, so hit tests
// and culling hold for nodes anchored at their middle.
Rect centredRect(const Vec2& centre, const Size& size)
{
    return Rect(centre.x - size.width * 0.5f, centre.y - size.height * 0.5f, size.width, size.height);
}

// The fraction is turned into a length at each call, so it follows the current visible size: a
// width of 1000 allows 25 units of drift.
float tapSlop()
{
    return kTapSlop * engine::Director::getInstance()->getVisibleSize().width;
}

}  // namespace

// Returns null when init fails. The view is autoreleased, so a caller that wants to keep it must
// add it to a parent or retain it.
SPCollectionView* SPCollectionView::createWithSize(const Size& size)
{
    auto* view = new SPCollectionView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->setContentSize(size);
    // For a vertical grid this is the unscrolled place: scrollToCellAt works out the same y, the
    // view height, for the topmost cell at offset 0.
    view->getTrackingNode()->setPosition(0.f, size.height);
    view->pageWillStopedOffset = 0.05f * engine::Director::getInstance()->getVisibleSize().width;
    view->autorelease();
    return view;
}

// A node's position is given in its parent's space, so the parent does the conversion; without a
// parent the position is taken as a world position already.
Vec2 SPCollectionView::worldPositionOf(const engine::Node* node)
{
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

// --- lists -----------------------------------------------------------------------

SPCollectionView::CellList SPCollectionView::getCells() const
{
    CellList list;
    for (const CellRef& cell : cells) list.push_back(cell.get());
    return list;
}

// Replaces the list only. Unlike addCell, it neither sizes the cells nor puts them in the
// container.
void SPCollectionView::setCells(const CellList& list)
{
    cells.assign(list.begin(), list.end());
}

std::vector<engine::Sprite*> SPCollectionView::getSectionsBefore() const
{
    std::vector<engine::Sprite*> list;
    for (const SpriteRef& header : sectionsBefore) list.push_back(header.get());
    return list;
}

void SPCollectionView::setSectionsBefore(const std::vector<engine::Sprite*>& headers)
{
    sectionsBefore.assign(headers.begin(), headers.end());
}

std::vector<engine::Sprite*> SPCollectionView::getInteligentSprites() const
{
    std::vector<engine::Sprite*> list;
    for (const SpriteRef& sprite : inteligentSprites) list.push_back(sprite.get());
    return list;
}

void SPCollectionView::setInteligentSprites(const std::vector<engine::Sprite*>& sprites)
{
    inteligentSprites.assign(sprites.begin(), sprites.end());
}

// Ignores null and a sprite already listed, so a sprite added twice is still offered a touch once.
void SPCollectionView::addInteligentSprite(engine::Sprite* sprite)
{
    if (!sprite) return;
    const auto found = std::find_if(inteligentSprites.begin(), inteligentSprites.end(),
                                    [sprite](const SpriteRef& s) { return s.get() == sprite; });
    if (found == inteligentSprites.end()) inteligentSprites.emplace_back(sprite);
}

void SPCollectionView::removeInteligentSprite(engine::Sprite* sprite)
{
    const auto found = std::find_if(inteligentSprites.begin(), inteligentSprites.end(),
                                    [sprite](const SpriteRef& s) { return s.get() == sprite; });
    if (found != inteligentSprites.end()) inteligentSprites.erase(found);
}

// Puts a cell under the grid's care; the reload itself does not add the cells it receives, so a
// cell that never passes here or through setCells is not found by getCellAt. The size is set
// first, since the layout steps on by the cell's own size. A cell that already has a parent stays
// under it.
void SPCollectionView::addCell(SPCollectionViewCell* cell)
{
    if (!cell) return;
    if (collectionViewDelegate) cell->setContentSize(collectionViewDelegate->getCellSize(this));
    if (!cell->getParent()) getContainer()->addChild(cell);
    cells.emplace_back(cell);
}

// A linear search by the indexes stored in the cells, so the answer depends on the last reload or
// renumbering. Null means that no listed cell carries this pair.
SPCollectionViewCell* SPCollectionView::getCellAt(int section, int item) const
{
    for (const CellRef& cell : cells)
        if (cell->getSectionIndex() == section && cell->getItemIndex() == item) return cell.get();
    return nullptr;
}

SPCollectionViewCell* SPCollectionView::dequeCellItem(int section, int item) const
{
    return getCellAt(section, item);
}

// Refreshes one cell in place: the delegate is asked for it again and its content is updated, but
// its position and the rest of the grid are left alone.
void SPCollectionView::reloadCell(int section, int item)
{
    if (!collectionViewDelegate) return;
    SPCollectionViewCell* cell = collectionViewDelegate->getCellItem(this, section, item);
    if (!cell) return;
    cell->setSectionIndex(section);
    cell->updateContent();
    cell->setLocalZOrder(item);
}

// --- layout ----------------------------------------------------------------------

void SPCollectionView::reloadData(bool keep, const ReloadCallback& callback)
{
    if (!keep) {
        reloadData();
        if (callback) callback(getCells());
        return;
    }
    // Both members must be set before the plain reload starts, because it reads them to choose its
    // mode and clears them near its end.
    reloadCallback = callback;
    keepCells = true;
    reloadData();
}

void SPCollectionView::reloadData()
{
    SPCollectionViewDelegate* source = collectionViewDelegate;
    if (!source) {
        engine::log("%s", kMissingDelegateMessage);
        return;
    }
    // In keep mode the old cells stay listed and parented, so the delegate can get them back
    // through dequeCellItem instead of building new ones.
    if (!keepCells) {
        inteligentSprites.clear();
        for (const CellRef& cell : cells) {
            // The delegate is told while the cell is still in the grid and still has its indexes.
            source->willDeleteCell(this, cell.get());
            cell->removeFromParentAndCleanup(true);
        }
        cells.clear();
        // The cells these pointed at are gone from the grid.
        touchedCell.reset();
        currentPage.reset();
        nextPage.reset();
        inteligentTargetCell.reset();
        inteligentTargetSprite.reset();
    }
    // Headers go in both modes, since the delegate is asked for them afresh below.
    for (const SpriteRef& header : sectionsBefore) header->removeFromParent();
    sectionsBefore.clear();

    const Size cellSize = source->getCellSize(this);
    const float W = getContentSize().width;
    const float H = getContentSize().height;
    const bool vertical = isDirectionVertical();
    // A cell larger than the view still gets a line of its own.
    const int perRow = std::max(1, static_cast<int>(std::floor(W / cellSize.width)));
    // Whole cells that fit in a column: a height of 320 and cells of 150 give 2. The lower bound
    // of 1 also keeps the divisions below from dividing by zero.
    const int perColumn = std::max(1, static_cast<int>(std::floor(H / cellSize.height)));
    const int sections = source->getNumberOfSections(this);

    // Asked once a reload: the size pass and the placement pass must see the same header.
    std::vector<SpriteRef> headers;
    std::vector<int> counts;
    float heightSum = 0.f, widthSum = 0.f;
    for (int i = 0; i < sections; ++i) {
        // A null header is stored too, so that index i means the same section in headers and
        // counts.
        headers.emplace_back(source->getSectionBefore(this, i));
        counts.push_back(source->getNumberOfItems(this, i));
        const int n = counts.back();
        float before = source->getSeperatorBefore(this, i);
        // A header without items is not shown, so it takes no room.
        if (headers.back() && n > 0) before += headers.back()->getBoundingBox().size.height;
        if (vertical) {
            // Division rounded up: 7 items at 3 to a row give (7 + 2) / 3 = 3 rows, and 0 items
            // give 0 rows.
            const int rows = (n + perRow - 1) / perRow;
            heightSum += before + rows * cellSize.height + source->getSeperatorAfter(this, i);
        } else {
            const int columns = (n + perColumn - 1) / perColumn;
            widthSum += before + columns * cellSize.width + source->getSeperatorAfter(this, i);
        }
    }
    // The container is never smaller than the view. Vertical layout counts down from its top edge,
    // so a short list sits at the top and not at the bottom.
    const float b = std::max(heightSum, H);
    const float a = std::max(widthSum, W);
    setContainerSize(Size(a, b));

    CellList created;
    float x = 0.f, y = b;
    for (int i = 0; i < sections; ++i) {
        const int n = counts[i];
        engine::Sprite* header = headers[i].get();
        const bool showHeader = header && n > 0;
        const float before =
            source->getSeperatorBefore(this, i) + (showHeader ? header->getBoundingBox().size.height : 0.f);
        if (vertical) {
            y -= before;
            if (showHeader) {
                const Size box = header->getBoundingBox().size;
                // The space for the header was just taken off y, so the header stands on y with
                // its section's first row directly beneath it.
                header->setPosition(box.width * 0.5f, y + box.height * 0.5f);
            }
        } else {
            x += before;
        }

        // Counts the cells placed in the current row, or column when the grid is horizontal; it
        // returns to 0 when the line is full.
        int k = 0;
        for (int j = 0; j < n; ++j) {
            SPCollectionViewCell* cell = nullptr;
            // The look-up must come before getCellItem, because the delegate may call addCell
            // while answering and the new cell would then pass for an old one.
            if (keepCells && !getCellAt(i, j)) {
                cell = source->getCellItem(this, i, j);
                if (cell) created.push_back(cell);
            } else {
                cell = source->getCellItem(this, i, j);
            }
            // An item without a cell takes no slot: k, x and y stay as they are and the next cell
            // moves up into the place.
            if (!cell) continue;
            cell->setSectionIndex(i);
            cell->setItemIndex(j);
            cell->setItemsInSection(n);
            cell->updateContent();
            cell->setLocalZOrder(j);
            ++k;
            const Size own = cell->getContentSize();
            if (vertical) {
                // With a single cell to a row the cell is centred across the view; otherwise its
                // centre lies half a cell in from the running left edge.
                cell->setPosition(perRow == 1 ? W * 0.5f : x + cellSize.width * 0.5f,
                                  y - cellSize.height * 0.5f);
                // With 3 to a row, the first two cells push x along, and the third makes k equal
                // to 3, which sends x back to 0 and y down to the next row.
                if (k < perRow) {
                    x += own.width;
                } else {
                    k = 0;
                    x = 0.f;
                    y -= own.height;
                }
            } else {
                cell->setPosition(x + cellSize.width * 0.5f,
                                  perColumn == 1 ? H * 0.5f : y - cellSize.height * 0.5f);
                if (k < perColumn) {
                    y -= own.height;
                } else {
                    k = 0;
                    y = b;
                    x += own.width;
                }
            }
        }

        if (showHeader) {
            getContainer()->addChild(header);
            sectionsBefore.emplace_back(header);
        }
        if (vertical) {
            // Closes a row that was left part full. With 7 items at 3 to a row, k ends at 1 and y
            // still stands at the top of the last row; after 6 items k is 0 and y has already
            // moved down.
            if (k != 0) y -= cellSize.height;
            x = 0.f;
            y -= source->getSeperatorAfter(this, i);
        } else {
            if (k != 0) x += cellSize.width;
            y = b;
            x += source->getSeperatorAfter(this, i);
        }
    }

    if (keepCells) {
        // The callback is taken out and the mode is reset before the call, so a reload started
        // from inside the callback begins with clean state.
        const ReloadCallback callback = std::move(reloadCallback);
        keepCells = false;
        reloadCallback = nullptr;
        if (!created.empty() && callback) callback(created);
    }

    // With automatic visibility the periodic pass decides what shows. Without it each cell is
    // shown at once, and the delegate hears of each one on every reload, whether or not it was
    // visible before.
    if (cellsAutoVisibility) {
        schedule([this](float dt) { visibilityUpdate(dt); }, kCullingInterval, kCullingKey);
    } else {
        for (const CellRef& cell : cells) {
            cell->setVisible(true);
            source->didBecomeVisible(this, cell->getSectionIndex(), cell->getItemIndex());
        }
    }
    source->doAfterRealoadData();
}

// Asks the delegate and not the cells, so a delete can learn the coming height while the cells
// still stand in their old places. The result is at least the height of the view.
float SPCollectionView::getContainerSizeByData()
{
    SPCollectionViewDelegate* source = collectionViewDelegate;
    const float H = getContentSize().height;
    if (!source) {
        engine::log("%s", kMissingDelegateMessage);
        return H;
    }
    const Size cellSize = source->getCellSize(this);
    const float perRow = getContentSize().width / cellSize.width;
    float height = 0.f;
    for (int i = 0, sections = source->getNumberOfSections(this); i < sections; ++i) {
        const float rows = std::ceil(static_cast<float>(source->getNumberOfItems(this, i)) / perRow);
        height +=
            source->getSeperatorBefore(this, i) + rows * cellSize.height + source->getSeperatorAfter(this, i);
    }
    return std::max(height, H);
}

// Compares each cell's rectangle with the view's in world space. The delegate hears of a cell only
// when its visibility flips, so a cell that stays inside causes no repeated notices.
void SPCollectionView::visibilityUpdate(float /*dt*/)
{
    const Rect viewRect = centredRect(worldPositionOf(this), getBoundingBox().size);
    // The delegate may reload from a notice; walk a copy.
    const std::vector<CellRef> snapshot = cells;
    for (const CellRef& cell : snapshot) {
        const bool inside =
            viewRect.intersectsRect(centredRect(worldPositionOf(cell.get()), cell->getBoundingBox().size));
        if (inside && !cell->isVisible()) {
            cell->setVisible(true);
            if (collectionViewDelegate)
                collectionViewDelegate->didBecomeVisible(this, cell->getSectionIndex(), cell->getItemIndex());
        } else if (!inside && cell->isVisible()) {
            cell->setVisible(false);
            if (collectionViewDelegate)
                collectionViewDelegate->didBecomeUnVisible(this, cell->getSectionIndex(),
                                                           cell->getItemIndex());
        }
    }
}

// --- touches ---------------------------------------------------------------------

bool SPCollectionView::isTouchingSprite(const Vec2& point, engine::Node* sprite) const
{
    return sprite && centredRect(worldPositionOf(sprite), sprite->getBoundingBox().size).containsPoint(point);
}

// Tests both the present place and the distance from where the touch began, so a long drag that
// comes to rest on a large node does not count as a tap.
bool SPCollectionView::isStillOn(engine::Touch* touch, engine::Node* node) const
{
    return isTouchingSprite(touch->getLocation(), node) &&
           touch->getLocation().distance(touch->getStartLocation()) <= tapSlop();
}

void SPCollectionView::didSelectEffect(SPCollectionViewCell* cell)
{
    if (!cell) return;
    switch (cellSelectEffect) {
        case CELL_SELECT_EFFECT_SCALE:
            cell->setScale(kPressedScale);
            break;
        case CELL_SELECT_EFFECT_ELASTIC:
            // A spring-back from an earlier press may still be running, and it would go on
            // changing the scale that is set next.
            cell->stopActionByTag(kSelectEffectTag);
            cell->setScale(kPressedScale);
            break;
    }
}

void SPCollectionView::didUnSelectEffect(SPCollectionViewCell* cell)
{
    if (!cell) return;
    switch (cellSelectEffect) {
        case CELL_SELECT_EFFECT_SCALE:
            cell->setScale(1.f);
            break;
        case CELL_SELECT_EFFECT_ELASTIC: {
            // Stops an earlier spring-back first, so that two scale actions do not run on one cell
            // at once.
            cell->stopActionByTag(kSelectEffectTag);
            engine::Action* back = engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, 1.f), 0.95f);
            back->setTag(kSelectEffectTag);
            cell->runAction(back);
            break;
        }
    }
}

bool SPCollectionView::onTouchBegan(engine::Touch* touch, engine::Event* event)
{
    // A new touch takes over from any page turn in progress. Clearing the two paged flags lets
    // pagingStep settle the content again after release and send its stop notices anew. The page
    // under the finger is remembered so that a swipe is counted from it.
    if (paging) {
        if (currentPage) currentTappedPage = currentPage->getItemIndex();
        finelDistanceStartLocation = touch->getStartLocation();
        finelDistance = 0.f;
        pontainerPaged = false;
        pontainerPagedForDelegate = false;
        nextPage.reset();
    }
    if (!SPScrollView::onTouchBegan(touch, event)) return false;

    touchedCell.reset();
    // The first cell in list order that holds the point wins; later ones beneath the same point
    // are not looked at.
    for (const CellRef& cell : cells) {
        if (isTouchingSprite(touch->getLocation(), cell.get())) {
            touchedCell = cell;
            break;
        }
    }
    if (touchedCell && scaleCellonTouch && !touchedCell->getForceDisableScaleOnTouch())
        didSelectEffect(touchedCell.get());
    inteligentTouchBegan(touch);
    return true;
}

void SPCollectionView::onTouchMoved(engine::Touch* touch, engine::Event* event)
{
    SPScrollView::onTouchMoved(touch, event);
    if (paging) {
        const float d = finelDistanceStartLocation.distance(touch->getLocation());
        // The finger turned back: the swipe starts afresh from here.
        if (d < finelDistance) finelDistanceStartLocation = touch->getLocation();
        finelDistance = d;
    }
    inteligentTouchMoved(touch);
    if (touchedCell && !isStillOn(touch, touchedCell.get())) {
        if (scaleCellonTouch && !touchedCell->getForceDisableScaleOnTouch())
            didUnSelectEffect(touchedCell.get());
        // Once dropped, the cell is not picked up again during this touch, even if the finger
        // returns to it.
        touchedCell.reset();
    }
}

void SPCollectionView::onTouchEnded(engine::Touch* touch, engine::Event* event)
{
    // The delegate's answer to a tap may close the screen that holds this view.
    const engine::RefPtr<SPCollectionView> self(this);
    SPScrollView::onTouchEnded(touch, event);
    // The sprite is served before the cell, and the page choice is made before the delegate hears
    // of the tap, because that answer may reload the grid and clear the targets.
    inteligentTouchEnded(touch);
    if (paging) swipeToNextPage(touch);
    if (collectionViewDelegate && touchedCell) {
        // Keep the cell alive through the delegate's answer, which may reload the grid.
        const CellRef cell = touchedCell;
        // Cleared before the delegate is called, so that nothing it triggers sees this cell as
        // still pressed.
        touchedCell.reset();
        if (scaleCellonTouch && !cell->getForceDisableScaleOnTouch()) didUnSelectEffect(cell.get());
        setInertionPoint(Vec2());
        collectionViewDelegate->didSelectCell(this, cell.get());
    }
    touchedCell.reset();
    inteligentTargetCell.reset();
    inteligentTargetSprite.reset();
}

void SPCollectionView::onTouchCancelled(engine::Touch* touch, engine::Event* event)
{
    onTouchEnded(touch, event);
}

// Finds the sprite that takes this touch. Each visible sprite under the finger is offered first on
// its own, with no cell, unless sprites count only inside cells; then it is offered with each cell
// that is also under the finger. The first one the delegate accepts becomes the target and gets
// the touch-down notice.
void SPCollectionView::inteligentTouchBegan(engine::Touch* touch)
{
    if (!inteligentSpritesDelegate) return;
    inteligentTargetCell.reset();
    inteligentTargetSprite.reset();
    const Vec2 at = touch->getLocation();
    // A copy, because the delegate's answers may add or remove sprites during the walk.
    const std::vector<SpriteRef> sprites = inteligentSprites;
    for (const SpriteRef& sprite : sprites) {
        if (!sprite->isVisible() || !isTouchingSprite(at, sprite.get())) continue;
        if (!inteligentSpriteOnlyInCells &&
            inteligentSpritesDelegate->inteligentSpriteAccept(this, sprite.get(), nullptr)) {
            inteligentTargetSprite = sprite;
            inteligentSpritesDelegate->inteligentSpriteTouchDown(this, sprite.get(), nullptr);
            return;
        }
        for (const CellRef& cell : cells) {
            if (!isTouchingSprite(at, cell.get())) continue;
            // A touch on a tappable sprite is not a tap on the view.
            setTapDetected(false);
            if (inteligentSpritesDelegate->inteligentSpriteAccept(this, sprite.get(), cell.get())) {
                inteligentTargetSprite = sprite;
                inteligentTargetCell = cell;
                inteligentSpritesDelegate->inteligentSpriteTouchDown(this, sprite.get(), cell.get());
                return;
            }
        }
    }
}

// Releases the target as soon as the finger leaves it or strays too far. With the target gone, the
// end of the touch sends neither a second release nor a tap.
void SPCollectionView::inteligentTouchMoved(engine::Touch* touch)
{
    if (!inteligentSpritesDelegate || !inteligentTargetSprite) return;
    if (inteligentSpriteOnlyInCells && !inteligentTargetCell) return;
    if (isStillOn(touch, inteligentTargetSprite.get())) return;
    inteligentSpritesDelegate->inteligentSpriteRelease(this, inteligentTargetSprite.get(),
                                                       inteligentTargetCell.get());
    inteligentTargetSprite.reset();
    inteligentTargetCell.reset();
}

void SPCollectionView::inteligentTouchEnded(engine::Touch* touch)
{
    if (!inteligentSpritesDelegate || !inteligentTargetSprite) return;
    if (inteligentSpriteOnlyInCells && !inteligentTargetCell) return;
    // Local references, because the release notice may lead to a reload that clears both members
    // before the tap is reported.
    const SpriteRef sprite = inteligentTargetSprite;
    const CellRef cell = inteligentTargetCell;
    // The release comes in either case; the tap follows only if the finger is still on the sprite.
    inteligentSpritesDelegate->inteligentSpriteRelease(this, sprite.get(), cell.get());
    if (isStillOn(touch, sprite.get()))
        inteligentSpritesDelegate->inteligentSpriteTap(this, sprite.get(), cell.get());
}

// --- paging, perspective ------------------------------------------------------------

void SPCollectionView::swipeToNextPage(engine::Touch* touch)
{
    const Vec2 moved = touch->getLocation() - finelDistanceStartLocation;
    // A swipe within one frame is as fast as a swipe gets.
    const float speed = swipeTime > 0.f
                            ? moved.length() / swipeTime
                            : (moved.length() > 0.f ? std::numeric_limits<float>::infinity() : 0.f);
    const Size screen = engine::Director::getInstance()->getVisibleSize();
    const float diagonal = std::sqrt(screen.width * screen.width + screen.height * screen.height);
    // The limit is 35 percent of the screen diagonal for each unit of time. On a screen of 800 by
    // 600 the diagonal is 1000, so the limit is 350: moving 100 in 0.2 gives 500 and turns the
    // page, while 100 in 0.5 gives 200 and does not.
    if (speed >= 0.35f * diagonal && currentPage) {
        // Counted from the page that was current when the touch began, so one swipe goes one page
        // at most. Moving the finger left or up leads to the higher index.
        int target = currentTappedPage;
        if (isDirectionHorizontal())
            target += moved.x < 0.f ? 1 : -1;
        else
            target += moved.y > 0.f ? 1 : -1;
        // Past the first or last page there is no such cell; nextPage then stays empty and
        // pagingStep settles on the nearest page.
        if (SPCollectionViewCell* cell = getCellAt(0, target)) nextPage = cell;
    }
    swipeTime = 0.f;
}

// The base class moves first, so that the scaling and the paging work on this frame's positions.
void SPCollectionView::update(float dt)
{
    SPScrollView::update(dt);
    if (getIsTouching()) swipeTime += dt;
    if (perspectiveEnabled) perspectiveStep();
    if (paging) pagingStep();
}

// Eases a page towards the centre of the view, one step a frame. The page is nextPage if one was
// chosen, otherwise the visible cell nearest the centre.
void SPCollectionView::pagingStep()
{
    // Leftover scroll inertia would pull against the easing, so it is cancelled on each frame.
    setInertionPoint(Vec2());
    // Nothing moves while a finger is down or after the page has come to rest, unless a page was
    // explicitly asked for.
    if ((getIsTouching() || pontainerPaged) && !nextPage) return;

    const bool horizontal = isDirectionHorizontal();
    const Vec2 centre =
        convertToWorldSpace(Vec2(getContentSize().width * 0.5f, getContentSize().height * 0.5f));
    const auto along = [horizontal](const Vec2& p) { return horizontal ? p.x : p.y; };
    CellRef page = nextPage;
    if (!page) {
        // Starting from the view's width means that a cell that far away or farther is not chosen.
        float nearest = getContentSize().width;
        for (const CellRef& cell : cells) {
            if (!cell->isVisible()) continue;
            const float d = std::fabs(along(worldPositionOf(cell.get())) - along(centre));
            if (d < nearest) {
                nearest = d;
                page = cell;
            }
        }
        if (!page) return;
    }
    currentPage = page;
    const float offset = along(worldPositionOf(page.get())) - along(centre);
    const float d = std::fabs(offset);
    // With a distance of 100 and a pagingSpeedOffset of 5, remaining is 80 and the step below is
    // 16. The next frame starts from 84, so the steps shrink as the page nears the centre.
    const float remaining = d - d / pagingSpeedOffset;

    // The flag limits this to one notice for each page stop. The completion given to
    // scrollToCellAt runs here, when the page is near its place, and not at the full stop.
    if (remaining <= pageWillStopedOffset && !pontainerPagedForDelegate) {
        pontainerPagedForDelegate = true;
        if (collectionViewDelegate)
            collectionViewDelegate->willPageStop(this, page.get(), page->getItemIndex());
        // Taken out of the member before it runs, so a block that starts another scroll can store
        // a new one without losing it.
        const Completion block = std::move(pageDidStopBlock);
        pageDidStopBlock = nullptr;
        if (block) block();
    }

    // Towards the centre: a page left of (below) it pulls the content right (up).
    const float direction = offset < 0.f ? 1.f : -1.f;
    float stepBy = remaining / pagingSpeedOffset;
    if (remaining <= 1.f) {
        // Cleared before the delegate is told, so a page it asks for in its answer is kept and the
        // movement goes on next frame.
        nextPage.reset();
        pontainerPaged = true;
        if (collectionViewDelegate)
            collectionViewDelegate->didPageStop(this, page.get(), page->getItemIndex());
        stepBy = remaining;
    }
    Vec2 raw = getTrackingNode()->getPosition();
    (horizontal ? raw.x : raw.y) += direction * stepBy;
    // The tracking node and the container receive the same position; if just one moved, the next
    // step would start from a place that is not on screen.
    getTrackingNode()->setPosition(raw);
    setContainerPosition(raw);
}

// Scales each visible cell by how far its position lies from a central band: full size inside the
// band, then a straight slope down to the minimum at the edges of the view.
void SPCollectionView::perspectiveStep()
{
    const bool horizontal = isDirectionHorizontal();
    const float v = horizontal ? convertToWorldSpace(Vec2()).x : convertToWorldSpace(Vec2()).y;
    const float L = horizontal ? getContentSize().width : getContentSize().height;
    for (const CellRef& cell : cells) {
        if (!cell->isVisible()) continue;
        const Vec2 world = worldPositionOf(cell.get());
        const float p = horizontal ? world.x : world.y;
        const int section = cell->getSectionIndex(), item = cell->getItemIndex();
        const float zone =
            perspectiveDelegate ? perspectiveDelegate->perspectiveCentreZone(this, section, item) : 0.2f;
        // With v at 0, L at 1000 and a zone of 0.2, the band runs from 400 to 600.
        const float bandStart = v + L * 0.5f - L * zone * 0.5f;
        const float bandEnd = v + L * 0.5f + L * zone * 0.5f;
        // Without a delegate every scale is 1, so the cells keep their size.
        const float maximum =
            perspectiveDelegate ? perspectiveDelegate->perspectiveMaximumScale(this, section, item) : 1.f;
        const float minimum =
            perspectiveDelegate ? perspectiveDelegate->perspectiveMinimumScale(this, section, item) : 1.f;
        float scale = std::min(maximum, 1.f);
        if (p < bandStart || p > bandEnd) {
            // Continuing with that band, a maximum of 1 and a minimum of 0.5: a cell at 200 gets
            // 0.5 * 200 / 400 + 0.5 = 0.75, and so does one at 800. At -200 the slope gives 0.25,
            // which is raised to 0.5.
            const float f = maximum - minimum;
            if (p < bandStart)
                scale = f * (p - v) / (bandStart - v) + minimum;
            else
                scale = f * (L - (p - v)) / (L - (bandEnd - v)) + minimum;
            scale = std::max(scale, minimum);
        }
        cell->setScale(scale);
        if (perspectiveDelegate) perspectiveDelegate->perspectiveDidScale(this, cell.get(), scale);
    }
}

// --- scrolling to, adding and deleting cells ------------------------------------------

void SPCollectionView::scrollToCellAt(int section, int item, float offset, bool animated,
                                      const Completion& completion)
{
    SPCollectionViewCell* cell = getCellAt(section, item);
    if (!cell) return;
    engine::Sprite* content = getContainer();
    Vec2 target;
    if (isDirectionVertical()) {
        // Measured from the top of the content. With content 1000 high, a view of 400 and a cell
        // 100 high at y 750, offset 0 gives 1000 - 750 - 50 + 400 = 600, which is 200 beyond the
        // unscrolled 400.
        const float H = getContentSize().height;
        target.y = content->getContentSize().height - cell->getPositionY() -
                   cell->getContentSize().height * 0.5f + H - offset;
    } else if (isDirectionHorizontal()) {
        target.x = cell->getContentSize().width * 0.5f - cell->getPositionX() - offset;
    }
    // A cell near the end cannot come up to the offset: the content stops at its limit
    // rather than going past it and springing back.
    target = clampToLimits(target);
    // Stops any running scroll, which would otherwise carry the content away from the target.
    setScrollSpeed(Vec2());
    setInertionPoint(Vec2());
    // The animated move is left to pagingStep, which centres nextPage and runs the completion.
    // Resetting the flag lets that happen even if an earlier page stop was already reported.
    if (animated) {
        pontainerPagedForDelegate = false;
        pageDidStopBlock = completion;
        nextPage = cell;
        return;
    }
    if (isDirectionVertical())
        getTrackingNode()->setPosition(0.f, target.y);
    else
        getTrackingNode()->setPosition(target.x, content->getContentSize().height);
    setContainerPosition(getTrackingNode()->getPosition());
    if (completion) completion();
}

// Returns a function that calls the completion on its count-th call. Copies share one counter, so
// the same function can be handed to several animations, and calls after the last one do nothing.
std::function<void()> SPCollectionView::countdown(int count, const std::function<void()>& completion)
{
    auto left = std::make_shared<int>(count);
    return [left, completion] {
        if (--*left == 0 && completion) completion();
    };
}

// The delegate's data must already contain the new item. The grid goes to its final layout at
// once; then the old cells are put back where they were seen and slide into place while the new
// one appears.
void SPCollectionView::addNewCellAtIndex(int section, int item, bool animated, const Completion& completion)
{
    if (!animated || !collectionViewDelegate) {
        reloadData();
        if (completion) completion();
        return;
    }
    setTouchEnabled(false);
    // The cells from the new item on move one place along; renumbering them first lets
    // the reload find each of them under its new index and create only the new cell.
    const float oldHeight = getContainer()->getContentSize().height;
    std::vector<std::pair<CellRef, Vec2>> before;
    // For an insert at item 2, the cells 2 and 3 become 3 and 4, so the reload finds no cell at 2.
    // Old positions are saved here because the reload overwrites them.
    for (const CellRef& cell : cells) {
        before.emplace_back(cell, cell->getPosition());
        if (cell->getSectionIndex() == section && cell->getItemIndex() >= item)
            cell->setItemIndex(cell->getItemIndex() + 1);
    }
    CellList created;
    // The callback runs before this call returns, which makes the capture by reference valid; if
    // nothing was created it is not called and the list stays empty.
    reloadData(true, [&created](const CellList& fresh) { created = fresh; });
    // A taller content moves every child's place on screen; start each old cell where it
    // was seen, and let it slide to its new place.
    const float grown = getContainer()->getContentSize().height - oldHeight;
    std::vector<std::pair<SPCollectionViewCell*, Vec2>> moves;
    for (const auto& [cell, was] : before) {
        if (cell->getParent() != getContainer()) continue;
        // If the content grows from 400 to 500, a cell seen at y 350 must start at 450, since
        // children are placed from the bottom edge. If its new place is also 450, it needs no
        // animation.
        const Vec2 from(was.x, was.y + grown);
        if (from == cell->getPosition()) continue;
        moves.emplace_back(cell.get(), cell->getPosition());
        cell->setPosition(from);
    }
    // The extra 1 belongs to the direct call at the end: 2 moves and 1 new cell start the counter
    // at 4. Touches stay off until the last of them reports.
    const auto done = countdown(static_cast<int>(moves.size() + created.size()) + 1, [this, completion] {
        setTouchEnabled(true);
        if (completion) completion();
    });
    for (const auto& [cell, target] : moves) cell->animateMoveCell(target, done);
    for (SPCollectionViewCell* cell : created) cell->animationAppearCell(done);
    // Nothing may have moved or appeared: the completion must still come.
    done();
}

// The delegate's data must already lack the item. Here the cells move first and the reload comes
// last, the reverse of the insert.
void SPCollectionView::deleteCellAtIndex(int section, int item, bool animated, const Completion& completion)
{
    if (!animated) {
        reloadData();
        if (completion) completion();
        return;
    }
    const CellRef deleted = getCellAt(section, item);
    if (!deleted) return;
    setTouchEnabled(false);
    if (collectionViewDelegate) collectionViewDelegate->willDeleteCell(this, deleted.get());

    engine::Sprite* content = getContainer();
    const float viewHeight = getContentSize().height;
    const float newHeight = getContainerSizeByData();
    // Negative when the content gets shorter: going from 900 to 800 gives -100, and each cell and
    // header is lowered by 100. This must be done before the slide targets are read further down.
    const float diff = newHeight - content->getContentSize().height;
    if (diff < 0.f && content->getContentSize().height > viewHeight) {
        // The content shrinks from the bottom; everything in it moves down to stay put on screen.
        content->setContentSize(Size(getContentSize().width, newHeight));
        for (const CellRef& cell : cells) cell->setPositionY(cell->getPositionY() + diff);
        for (const SpriteRef& header : sectionsBefore) header->setPositionY(header->getPositionY() + diff);
        // Scrolled past the new end, the content would spring back while the cells still
        // move; it comes back in the closing step instead.
        if (getTrackingNode()->getPositionY() > getMaxBottom()) setDisableContentUpdate(true);
    }

    std::vector<CellRef> later;
    for (const CellRef& cell : cells)
        if (cell->getSectionIndex() == section && cell->getItemIndex() > item) later.push_back(cell);
    // List order need not be index order, and the chain of moves below relies on each cell
    // following its direct predecessor.
    std::sort(later.begin(), later.end(),
              [](const CellRef& a, const CellRef& b) { return a->getItemIndex() < b->getItemIndex(); });
    // Unlisted before the renumbering, so that two cells do not share an index. The local
    // reference keeps the cell alive for its vanishing animation.
    cells.erase(
        std::remove_if(cells.begin(), cells.end(), [&](const CellRef& c) { return c == deleted.get(); }),
        cells.end());

    // Runs once, after the last animation has reported. The reload keeps the remaining cells,
    // whose indexes already match the data.
    const auto closing = [this, deleted, completion] {
        deleted->removeFromParentAndCleanup(true);
        // Lay the grid out from the data once more: the cells are where the animations
        // left them, and later sections and the item counts catch up.
        reloadData(true, nullptr);
        setTouchEnabled(true);
        engine::Sprite* content = getContainer();
        // Below zero when the view is scrolled past the new end: a limit of 600 and a tracking
        // position of 700 give -100. The tracking node jumps there at once while the content
        // springs over the same distance, and content updates stay off until it arrives.
        const float over = getMaxBottom() - getTrackingNode()->getPositionY();
        if (getDisableContentUpdate() && over < 0.f) {
            getTrackingNode()->setPositionY(getTrackingNode()->getPositionY() + over);
            content->runAction(engine::Sequence::create(
                engine::EaseElasticOut::create(engine::MoveBy::create(0.7f, Vec2(0.f, over)), 1.4f),
                engine::CallFunc::create([this, completion] {
                    setDisableContentUpdate(false);
                    if (completion) completion();
                }),
                nullptr));
            return;
        }
        setDisableContentUpdate(false);
        if (completion) completion();
    };
    const auto done = countdown(static_cast<int>(later.size()) + 1, closing);
    // Each cell takes the place of the one before it: when B is deleted from A B C D, C moves to
    // B's place and D to C's. A cell's own position is read before its move starts, as it is the
    // next cell's target.
    Vec2 target = deleted->getPosition();
    for (const CellRef& cell : later) {
        cell->setItemIndex(cell->getItemIndex() - 1);
        cell->setItemsInSection(cell->getItemsInSection() - 1);
        const Vec2 next = cell->getPosition();
        cell->animateMoveCell(target, done);
        target = next;
    }
    // Accounts for the extra 1 in the counter, so the closing step runs even when no later cell
    // has to move.
    deleted->animateDeleteCell(done);
}
