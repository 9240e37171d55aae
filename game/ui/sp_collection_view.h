#pragma once

#include <functional>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "game/ui/sp_collection_view_cell.h"
#include "game/ui/sp_scroll_view.h"

class SPCollectionView;

// The data source and listener of a collection view. The first three and `getCellItem`
// must be given; the rest do nothing (or answer the uniform size, no separator, no
// header) unless overridden.
class SPCollectionViewDelegate {
public:
    virtual ~SPCollectionViewDelegate() = default;

    virtual int getNumberOfSections(SPCollectionView* view) = 0;
    virtual int getNumberOfItems(SPCollectionView* view, int section) = 0;
    // The uniform cell size the grid is laid out with.
    virtual engine::Size getCellSize(SPCollectionView* view) = 0;
    virtual engine::Size getCellSize(SPCollectionView* view, int /*section*/, int /*item*/)
    {
        return getCellSize(view);
    }
    // The cell for an item: the view's `dequeCellItem`, or a new one handed to `addCell`.
    virtual SPCollectionViewCell* getCellItem(SPCollectionView* view, int section, int item) = 0;
    virtual void willDeleteCell(SPCollectionView* /*view*/, SPCollectionViewCell* /*cell*/) {}
    virtual float getSeperatorBefore(SPCollectionView* /*view*/, int /*section*/) { return 0.f; }
    virtual float getSeperatorAfter(SPCollectionView* /*view*/, int /*section*/) { return 0.f; }
    virtual void didBecomeVisible(SPCollectionView* /*view*/, int /*section*/, int /*item*/) {}
    virtual void didBecomeUnVisible(SPCollectionView* /*view*/, int /*section*/, int /*item*/) {}
    virtual void didSelectCell(SPCollectionView* /*view*/, SPCollectionViewCell* /*cell*/) {}
    virtual void didPageStop(SPCollectionView* /*view*/, SPCollectionViewCell* /*cell*/, int /*item*/) {}
    virtual void willPageStop(SPCollectionView* /*view*/, SPCollectionViewCell* /*cell*/, int /*item*/) {}
    // A header shown above the section's items; none by default.
    virtual engine::Sprite* getSectionBefore(SPCollectionView* /*view*/, int /*section*/) { return nullptr; }
    virtual void doAfterRealoadData() {}
};

// Sprites inside cells (or anywhere in the view) that take taps of their own.
class SPInteligentSpritesDelegate {
public:
    virtual ~SPInteligentSpritesDelegate() = default;
    // Whether `sprite`, over `cell` (none when sprites need not be in cells), takes the touch.
    virtual bool inteligentSpriteAccept(SPCollectionView* /*view*/, engine::Sprite* /*sprite*/,
                                        SPCollectionViewCell* /*cell*/)
    {
        return false;
    }
    virtual void inteligentSpriteTouchDown(SPCollectionView* /*view*/, engine::Sprite* /*sprite*/,
                                           SPCollectionViewCell* /*cell*/)
    {
    }
    virtual void inteligentSpriteRelease(SPCollectionView* /*view*/, engine::Sprite* /*sprite*/,
                                         SPCollectionViewCell* /*cell*/)
    {
    }
    virtual void inteligentSpriteTap(SPCollectionView* /*view*/, engine::Sprite* /*sprite*/,
                                     SPCollectionViewCell* /*cell*/)
    {
    }
};

// Scales cells by how far they are from the middle of the view.
class SPPerspectiveDelegate {
public:
    virtual ~SPPerspectiveDelegate() = default;
    virtual float perspectiveMinimumScale(SPCollectionView* /*view*/, int /*section*/, int /*item*/)
    {
        return 1.f;
    }
    virtual float perspectiveMaximumScale(SPCollectionView* /*view*/, int /*section*/, int /*item*/)
    {
        return 1.f;
    }
    // The middle band where cells keep the maximum scale, as a fraction of the view.
    virtual float perspectiveCentreZone(SPCollectionView* /*view*/, int /*section*/, int /*item*/)
    {
        return 0.2f;
    }
    virtual void perspectiveDidScale(SPCollectionView* /*view*/, SPCollectionViewCell* /*cell*/,
                                     float /*scale*/)
    {
    }
};

enum CELL_SELECT_EFFECT : int {
    // The touched cell shrinks a little at once and comes back at once.
    CELL_SELECT_EFFECT_SCALE = 0,
    // It comes back with an elastic bounce.
    CELL_SELECT_EFFECT_ELASTIC = 1,
};

// A scroll view that lays out a grid of cells in sections, asked of its delegate, hides
// the cells outside the viewport and reports taps on cells. It can also snap to pages,
// scale cells by perspective, pass taps to sprites inside cells, and animate an inserted
// or a deleted cell into place.
//
// A vertical grid is filled left to right, then top to bottom; a horizontal one top to
// bottom, then left to right. Cells are anchored at their centre.
class SPCollectionView : public SPScrollView {
public:
    using CellList = std::vector<SPCollectionViewCell*>;
    using Completion = std::function<void()>;
    using ReloadCallback = std::function<void(const CellList& cells)>;

    static constexpr const char* kMissingDelegateMessage =
        "Could not load collectionview, delegate [_collectionViewDelegate == NULL] not assigned to "
        "controller";

    static SPCollectionView* createWithSize(const engine::Size& size);

    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Rebuilds every cell from the delegate.
    void reloadData();
    // With `keepCells` the cells in place stay and `callback` hears the new ones;
    // without, it hears every cell after the reload.
    void reloadData(bool keepCells, const ReloadCallback& callback);
    void addCell(SPCollectionViewCell* cell);
    SPCollectionViewCell* dequeCellItem(int section, int item) const;
    SPCollectionViewCell* getCellAt(int section, int item) const;
    void reloadCell(int section, int item);
    // Brings the cell's top edge `offset` points below the view's top; animated, the
    // paging step carries the move out and `completion` runs when the page stops.
    void scrollToCellAt(int section, int item, float offset, bool animated, const Completion& completion);
    // The data source already holds the change; these animate the grid into it.
    void addNewCellAtIndex(int section, int item, bool animated, const Completion& completion);
    void deleteCellAtIndex(int section, int item, bool animated, const Completion& completion);
    // The content height the data asks for, at least the view's (headers left out).
    float getContainerSizeByData();

    void addInteligentSprite(engine::Sprite* sprite);
    void removeInteligentSprite(engine::Sprite* sprite);
    CellList getCells() const;
    void setCells(const CellList& cells);
    std::vector<engine::Sprite*> getSectionsBefore() const;
    void setSectionsBefore(const std::vector<engine::Sprite*>& headers);
    std::vector<engine::Sprite*> getInteligentSprites() const;
    void setInteligentSprites(const std::vector<engine::Sprite*>& sprites);
    // The sprite's bounding box, centred on its world position, holds the point.
    bool isTouchingSprite(const engine::Vec2& point, engine::Node* sprite) const;
    void didSelectEffect(SPCollectionViewCell* cell);
    void didUnSelectEffect(SPCollectionViewCell* cell);
    // Shows the cells that overlap the view and hides the others, telling the delegate.
    void visibilityUpdate(float dt);
    void setPageDidStopBlock(const Completion& block) { pageDidStopBlock = block; }
    const Completion& getPageDidStopBlock() const { return pageDidStopBlock; }

    virtual SPCollectionViewDelegate* getCollectionViewDelegate() const { return collectionViewDelegate; }
    virtual void setCollectionViewDelegate(SPCollectionViewDelegate* value)
    {
        collectionViewDelegate = value;
    }
    virtual SPInteligentSpritesDelegate* getInteligentSpritesDelegate() const
    {
        return inteligentSpritesDelegate;
    }
    virtual void setInteligentSpritesDelegate(SPInteligentSpritesDelegate* value)
    {
        inteligentSpritesDelegate = value;
    }
    virtual SPPerspectiveDelegate* getPerspectiveDelegate() const { return perspectiveDelegate; }
    virtual void setPerspectiveDelegate(SPPerspectiveDelegate* value) { perspectiveDelegate = value; }
    virtual SPCollectionViewCell* getInteligentTargetCell() const { return inteligentTargetCell.get(); }
    virtual void setInteligentTargetCell(SPCollectionViewCell* value) { inteligentTargetCell = value; }
    virtual engine::Sprite* getInteligentTargetSprite() const { return inteligentTargetSprite.get(); }
    virtual void setInteligentTargetSprite(engine::Sprite* value) { inteligentTargetSprite = value; }
    virtual bool getPerspectiveEnabled() const { return perspectiveEnabled; }
    virtual void setPerspectiveEnabled(bool value) { perspectiveEnabled = value; }
    virtual bool getPontainerPaged() const { return pontainerPaged; }
    virtual void setPontainerPaged(bool value) { pontainerPaged = value; }
    virtual bool getPontainerPagedForDelegate() const { return pontainerPagedForDelegate; }
    virtual void setPontainerPagedForDelegate(bool value) { pontainerPagedForDelegate = value; }
    virtual float getPagingSpeedOffset() const { return pagingSpeedOffset; }
    virtual void setPagingSpeedOffset(float value) { pagingSpeedOffset = value; }
    virtual float getInertionOffsetDecreaser() const { return inertionOffsetDecreaser; }
    virtual void setInertionOffsetDecreaser(float value) { inertionOffsetDecreaser = value; }
    virtual bool getPaging() const { return paging; }
    virtual void setPaging(bool value) { paging = value; }
    virtual bool getCellsAutoVisibility() const { return cellsAutoVisibility; }
    virtual void setCellsAutoVisibility(bool value) { cellsAutoVisibility = value; }
    virtual SPCollectionViewCell* getCurrentPage() const { return currentPage.get(); }
    virtual void setCurrentPage(SPCollectionViewCell* value) { currentPage = value; }
    virtual int getCurrentTappedPage() const { return currentTappedPage; }
    virtual void setCurrentTappedPage(int value) { currentTappedPage = value; }
    virtual SPCollectionViewCell* getNextPage() const { return nextPage.get(); }
    virtual void setNextPage(SPCollectionViewCell* value) { nextPage = value; }
    virtual float getPageWillStopedOffset() const { return pageWillStopedOffset; }
    virtual void setPageWillStopedOffset(float value) { pageWillStopedOffset = value; }
    virtual engine::Vec2 getSwipeSpeed() const { return swipeSpeed; }
    virtual void setSwipeSpeed(const engine::Vec2& value) { swipeSpeed = value; }
    virtual float getSwipeTime() const { return swipeTime; }
    virtual void setSwipeTime(float value) { swipeTime = value; }
    virtual float getFinelDistance() const { return finelDistance; }
    virtual void setFinelDistance(float value) { finelDistance = value; }
    virtual engine::Vec2 getFinelDistanceStartLocation() const { return finelDistanceStartLocation; }
    virtual void setFinelDistanceStartLocation(const engine::Vec2& value)
    {
        finelDistanceStartLocation = value;
    }
    virtual bool getScaleCellonTouch() const { return scaleCellonTouch; }
    virtual void setScaleCellonTouch(bool value) { scaleCellonTouch = value; }
    virtual SPCollectionViewCell* getTouchedCell() const { return touchedCell.get(); }
    virtual void setTouchedCell(SPCollectionViewCell* value) { touchedCell = value; }
    virtual bool getInteligentSpriteOnlyInCells() const { return inteligentSpriteOnlyInCells; }
    virtual void setInteligentSpriteOnlyInCells(bool value) { inteligentSpriteOnlyInCells = value; }
    virtual CELL_SELECT_EFFECT getCellSelectEffect() const { return cellSelectEffect; }
    virtual void setCellSelectEffect(CELL_SELECT_EFFECT value) { cellSelectEffect = value; }

protected:
    SPCollectionView() = default;

private:
    using CellRef = engine::RefPtr<SPCollectionViewCell>;
    using SpriteRef = engine::RefPtr<engine::Sprite>;

    // The touch is on the sprite and has not strayed from where it began.
    bool isStillOn(engine::Touch* touch, engine::Node* node) const;
    void inteligentTouchBegan(engine::Touch* touch);
    void inteligentTouchMoved(engine::Touch* touch);
    void inteligentTouchEnded(engine::Touch* touch);
    void swipeToNextPage(engine::Touch* touch);
    void pagingStep();
    void perspectiveStep();
    // Where a node sits in world points.
    static engine::Vec2 worldPositionOf(const engine::Node* node);
    // Runs `completion` when the last of `count` animations has called back.
    std::function<void()> countdown(int count, const std::function<void()>& completion);

    SPCollectionViewDelegate* collectionViewDelegate = nullptr;
    SPInteligentSpritesDelegate* inteligentSpritesDelegate = nullptr;
    SPPerspectiveDelegate* perspectiveDelegate = nullptr;
    // Retained, so a cell someone else removes cannot leave a dangling entry.
    std::vector<CellRef> cells;
    std::vector<SpriteRef> inteligentSprites;
    std::vector<SpriteRef> sectionsBefore;
    CellRef inteligentTargetCell;
    SpriteRef inteligentTargetSprite;
    bool perspectiveEnabled = false;
    bool pontainerPaged = false;
    bool pontainerPagedForDelegate = false;
    float pagingSpeedOffset = 7.5f;
    float inertionOffsetDecreaser = 0.f;
    bool paging = false;
    bool cellsAutoVisibility = true;
    CellRef currentPage;
    int currentTappedPage = 0;
    CellRef nextPage;
    float pageWillStopedOffset = 0.f;
    engine::Vec2 swipeSpeed;
    float swipeTime = 0.f;
    float finelDistance = 0.f;
    engine::Vec2 finelDistanceStartLocation;
    Completion pageDidStopBlock;
    bool scaleCellonTouch = false;
    CellRef touchedCell;
    bool inteligentSpriteOnlyInCells = true;
    CELL_SELECT_EFFECT cellSelectEffect = CELL_SELECT_EFFECT_SCALE;
    bool keepCells = false;
    ReloadCallback reloadCallback;
};
