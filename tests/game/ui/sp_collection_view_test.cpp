/*
 * Checks a scrolling grid of cells: where it places them, how it answers touches, which cells it
 * hides, and how reloads, deletions and insertions change it. GridSource plays the delegate,
 * supplying counts, sizes and cells, and recording what the view reports. The fixture builds a
 * view around it, sends touches straight to the dispatcher and steps frames where an animation, a
 * glide or the culling needs time. The view takes its numbers from the source, so a test changes
 * the source first and then reloads, deletes or inserts.
 */
#include "game/ui/sp_collection_view.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/input/event_dispatcher.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "tests/support/director_fixture.h"
#include "tests/support/log_capture.h"

using engine::Size;
using engine::Vec2;
using Phase = engine::EventDispatcher::TouchPhase;

namespace {

using Item = std::pair<int, int>;

// A grid of plain cells, one list of item counts per section, that remembers what it heard.
class GridSource : public SPCollectionViewDelegate {
public:
    int getNumberOfSections(SPCollectionView*) override { return static_cast<int>(items.size()); }
    int getNumberOfItems(SPCollectionView*, int section) override { return items[section]; }
    Size getCellSize(SPCollectionView*) override { return cellSize; }
    SPCollectionViewCell* getCellItem(SPCollectionView* view, int section, int item) override
    {
        // A cell the view already holds for this place is used again; a new one is made and added
        // only when there is none. This is what lets a reload that keeps its cells report just the
        // additional ones.
        if (SPCollectionViewCell* cell = view->dequeCellItem(section, item)) return cell;
        SPCollectionViewCell* cell = SPCollectionViewCell::create();
        view->addCell(cell);
        ++created;
        return cell;
    }
    float getSeperatorBefore(SPCollectionView*, int) override { return before; }
    float getSeperatorAfter(SPCollectionView*, int) override { return after; }
    void didBecomeVisible(SPCollectionView*, int section, int item) override
    {
        // A place moves from one set to the other, so the two never overlap and together hold the
        // last thing heard about it. A place that was never announced is in neither, which the
        // culling test depends on.
        shown.insert({section, item});
        hidden.erase({section, item});
    }
    void didBecomeUnVisible(SPCollectionView*, int section, int item) override
    {
        hidden.insert({section, item});
        shown.erase({section, item});
    }
    void didSelectCell(SPCollectionView*, SPCollectionViewCell* cell) override
    {
        // Indices are recorded instead of the pointer, so the record still means something after
        // the cell is gone.
        selected.push_back({cell->getSectionIndex(), cell->getItemIndex()});
    }
    void didPageStop(SPCollectionView*, SPCollectionViewCell*, int item) override
    {
        stoppedAt.push_back(item);
    }
    void willDeleteCell(SPCollectionView*, SPCollectionViewCell*) override { ++deleted; }

    std::vector<int> items{7};
    Size cellSize{100.f, 120.f};
    float before = 0.f;
    float after = 0.f;
    int created = 0;
    int deleted = 0;
    std::set<Item> shown, hidden;
    std::vector<Item> selected;
    std::vector<int> stoppedAt;
};

class CollectionViewTest : public prismo::test::DirectorFixture {
protected:
    // A view of `size` centred on the 540 x 960 screen, reloaded from `source`.
    SPCollectionView* makeView(Size size)
    {
        // The delegate has to be in place before reloadData(), which otherwise logs an error and
        // builds nothing. Changes to the source must also come before this call. With the centre
        // at (270, 480), a 300 x 360 view covers x 120 to 420 and y 300 to 660 on screen.
        view = SPCollectionView::createWithSize(size);
        view->setPosition(270.f, 480.f);
        view->setCollectionViewDelegate(&source);
        scene()->addChild(view);
        view->scrollToTop();
        view->reloadData();
        return view;
    }

    // Where a cell is, in the container's space.
    Vec2 at(int section, int item) const
    {
        SPCollectionViewCell* cell = view->getCellAt(section, item);
        // A missing cell is reported as a failure, and the position returned then lies outside the
        // layout, so the test can go on without touching a null pointer.
        EXPECT_NE(cell, nullptr) << section << "/" << item;
        return cell ? cell->getPosition() : Vec2(-1.f, -1.f);
    }
    // Where a cell is on screen.
    Vec2 onScreen(int section, int item) const
    {
        SPCollectionViewCell* cell = view->getCellAt(section, item);
        // Cell positions are relative to the scrolled container, so the parent does the conversion
        // and the result includes the current scroll. The cell has to exist.
        return cell->getParent()->convertToWorldSpace(cell->getPosition());
    }
    float contentHeight() const { return view->getContainer()->getContentSize().height; }

    engine::EventDispatcher* dispatcher() const { return director()->getEventDispatcher(); }
    void down(Vec2 where)
    {
        // The last position is kept so that up() lifts the finger where it was. Touches are
        // dispatched at once, without a frame in between.
        finger = where;
        dispatcher()->dispatchTouch(Phase::BEGAN, 1, finger);
    }
    void moveTo(Vec2 where)
    {
        finger = where;
        dispatcher()->dispatchTouch(Phase::MOVED, 1, finger);
    }
    void up() { dispatcher()->dispatchTouch(Phase::ENDED, 1, finger); }
    void tap(Vec2 where)
    {
        down(where);
        up();
    }

    GridSource source;
    SPCollectionView* view = nullptr;
    Vec2 finger;
};

TEST_F(CollectionViewTest, SevenCellsInAThreeHundredWideViewFillThreeRowsLeftToRight)
{
    source.before = 10.f;
    source.after = 5.f;
    makeView(Size(300.f, 200.f));
    ASSERT_EQ(view->getCells().size(), 7u);
    EXPECT_FLOAT_EQ(contentHeight(), 360.f + 15.f);
    // Y grows upwards, so rows are counted down from the top of the content. It is 375 high (three
    // rows of 120 and separators of 10 and 5), which puts the top of the first row at 365 and the
    // row centres at 305, 185 and 65.
    const float top = contentHeight() - 10.f;
    const std::vector<Vec2> expected{{50.f, top - 60.f},  {150.f, top - 60.f},  {250.f, top - 60.f},
                                     {50.f, top - 180.f}, {150.f, top - 180.f}, {250.f, top - 180.f},
                                     {50.f, top - 300.f}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(at(0, i), expected[i]) << i;
        EXPECT_EQ(view->getCellAt(0, i)->getItemsInSection(), 7);
        EXPECT_EQ(view->getCellAt(0, i)->getLocalZOrder(), i);
    }
    EXPECT_TRUE(view->getCellAt(0, 0)->isFirstInSection());
    EXPECT_TRUE(view->getCellAt(0, 6)->isLastInSection());
}

TEST_F(CollectionViewTest, OneCellARowIsCentredOnTheView)
{
    source.items = {3};
    makeView(Size(150.f, 200.f));
    // Only one cell of 100 fits into a width of 150, and it is centred at 75 instead of standing
    // at the left edge.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(at(0, i).x, 75.f) << i;
    EXPECT_FLOAT_EQ(at(0, 2).y, contentHeight() - 300.f);
}

TEST_F(CollectionViewTest, AnEmptySectionAddsOnlyItsSeparators)
{
    source.items = {3, 0, 3};
    source.before = 10.f;
    source.after = 5.f;
    makeView(Size(300.f, 200.f));
    // Three sections bring 15 points of separators each, the empty one included, and the two
    // filled ones a row of 120: 285 in all. The first cell of the third section is then centred at
    // 65.
    EXPECT_FLOAT_EQ(contentHeight(), 3 * 15.f + 2 * 120.f);
    // The third section starts below the first one's row and both sections' separators.
    EXPECT_FLOAT_EQ(at(2, 0).y, contentHeight() - (10.f + 120.f + 5.f) - 15.f - 10.f - 60.f);
}

TEST_F(CollectionViewTest, ShortContentIsRaisedToTheViewSoTheGridStartsAtTheTop)
{
    source.items = {2};
    makeView(Size(300.f, 500.f));
    // The single row is only 120 high. Without raising the content to 500, the row would not reach
    // the view's top edge; raised, its centre lies 60 below the top, at 440.
    EXPECT_FLOAT_EQ(contentHeight(), 500.f);
    EXPECT_FLOAT_EQ(at(0, 0).y, 440.f);
    // On screen the first row touches the view's top edge (480 + 250).
    EXPECT_FLOAT_EQ(onScreen(0, 0).y + 60.f, 730.f);
}

TEST_F(CollectionViewTest, ATapFiresOnReleaseUnlessTheFingerStraysTwoAndAHalfPercent)
{
    makeView(Size(300.f, 360.f));
    view->setScaleCellonTouch(true);
    struct Case {
        float move;  // 2.5 % of the 540-point screen is 13.5 points
        bool fires;
    };
    for (const Case c : {Case{0.f, true}, Case{13.f, true}, Case{14.f, false}}) {
        SCOPED_TRACE(c.move);
        source.selected.clear();
        // Cell 4 is in the middle of the grid, centred on the screen. A move of 14 points is still
        // well inside its 100 x 120 area, so it is the distance that cancels the tap, not leaving
        // the cell.
        const Vec2 start = onScreen(0, 4);
        down(start);
        EXPECT_FLOAT_EQ(view->getCellAt(0, 4)->getScale(), 0.95f);
        if (c.move > 0.f) moveTo(start + Vec2(c.move, 0.f));
        // A finger that strays gives the cell its full size back during the move, not only on
        // release.
        EXPECT_FLOAT_EQ(view->getCellAt(0, 4)->getScale(), c.fires ? 0.95f : 1.f);
        up();
        EXPECT_FLOAT_EQ(view->getCellAt(0, 4)->getScale(), 1.f);
        if (c.fires)
            EXPECT_EQ(source.selected, std::vector<Item>{Item(0, 4)});
        else
            EXPECT_TRUE(source.selected.empty());
    }
}

TEST_F(CollectionViewTest, ATapOnACellStopsTheGlideAndFiresOnce)
{
    source.items = {30};
    makeView(Size(300.f, 360.f));
    // A flick upward.
    down(Vec2(270.f, 400.f));
    moveTo(Vec2(270.f, 420.f));
    moveTo(Vec2(270.f, 440.f));
    up();
    // Makes sure there is a glide to stop; otherwise the rest of the test would pass without
    // proving anything.
    ASSERT_LT(view->getInertionPoint().y, -100.f);
    step(5);
    source.selected.clear();
    tap(Vec2(270.f, 480.f));
    ASSERT_EQ(source.selected.size(), 1u);
    EXPECT_EQ(view->getInertionPoint(), Vec2());
    const float stopped = view->getContainer()->getPositionY();
    step(10);
    // Compared exactly, since a stopped glide must not move the content even by a fraction.
    EXPECT_EQ(view->getContainer()->getPositionY(), stopped);
}

TEST_F(CollectionViewTest, ACellThatRefusesTheScaleStillTakesTheTap)
{
    makeView(Size(300.f, 360.f));
    view->setScaleCellonTouch(true);
    // The cell's own refusal wins over the view's setting, and it concerns the scale alone: the
    // selection still arrives.
    view->getCellAt(0, 1)->setForceDisableScaleOnTouch(true);
    down(onScreen(0, 1));
    EXPECT_FLOAT_EQ(view->getCellAt(0, 1)->getScale(), 1.f);
    up();
    EXPECT_EQ(source.selected, std::vector<Item>{Item(0, 1)});
}

TEST_F(CollectionViewTest, TheElasticEffectBouncesBackOverHalfASecond)
{
    makeView(Size(300.f, 360.f));
    view->setScaleCellonTouch(true);
    view->setCellSelectEffect(CELL_SELECT_EFFECT_ELASTIC);
    tap(onScreen(0, 0));
    SPCollectionViewCell* cell = view->getCellAt(0, 0);
    // No frame has run since the release, so the bounce has yet to begin and the cell is still at
    // its pressed size.
    EXPECT_FLOAT_EQ(cell->getScale(), 0.95f);
    step(40);
    EXPECT_FLOAT_EQ(cell->getScale(), 1.f);
}

TEST_F(CollectionViewTest, AReloadWithoutADelegateIsLoggedAndKeepsTheCells)
{
    makeView(Size(300.f, 360.f));
    const auto cells = view->getCells();
    prismo::test::LogCapture log;
    view->setCollectionViewDelegate(nullptr);
    view->reloadData();
    EXPECT_EQ(log.count(SPCollectionView::kMissingDelegateMessage), 1);
    EXPECT_EQ(view->getCells(), cells);
    for (SPCollectionViewCell* cell : cells) EXPECT_EQ(cell->getParent(), view->getContainer());
    EXPECT_FLOAT_EQ(view->getContainerSizeByData(), 360.f);
    // The count runs on from the reload above: asking for the size also logs the missing delegate,
    // and the answer is still the 360 of the three rows in place.
    EXPECT_EQ(log.count(SPCollectionView::kMissingDelegateMessage), 2);
}

TEST_F(CollectionViewTest, CellsOutsideTheViewAreHiddenAndTheDelegateHearsEachChange)
{
    source.items = {12};
    makeView(Size(300.f, 230.f));
    std::set<Item> rows12, rows34;
    for (int i = 0; i < 6; ++i) rows12.insert({0, i});
    for (int i = 6; i < 12; ++i) rows34.insert({0, i});
    // Culling runs every 0.025 s, not every frame.
    step(2);
    EXPECT_EQ(source.hidden, rows34);
    // Cells start out visible, so the first culling announces only those it hides. The rows in
    // view are not reported until they have been hidden once.
    EXPECT_TRUE(source.shown.empty());
    EXPECT_FALSE(view->getCellAt(0, 6)->isVisible());

    // Scrolls to the end of the 480-point content. The view then covers depths 250 to 480, and the
    // second row ends at 240, so the first two rows are out of sight. The view height of 230 keeps
    // rows from merely touching its edge.
    view->scrollToHeight(230.f + 250.f);
    step(2);
    EXPECT_EQ(source.hidden, rows12);
    EXPECT_EQ(source.shown, rows34);

    view->scrollToTop();
    step(2);
    EXPECT_EQ(source.hidden, rows34);
    EXPECT_EQ(source.shown, rows12);
}

TEST_F(CollectionViewTest, WithoutCullingEveryCellIsShownAndAnnounced)
{
    source.items = {12};
    view = SPCollectionView::createWithSize(Size(300.f, 230.f));
    // Has to be set before the reload. makeView() reloads at once, so the view is put together by
    // hand here.
    view->setCellsAutoVisibility(false);
    view->setCollectionViewDelegate(&source);
    scene()->addChild(view);
    view->reloadData();
    step(3);
    EXPECT_EQ(source.shown.size(), 12u);
    EXPECT_TRUE(source.hidden.empty());
}

TEST_F(CollectionViewTest, KeepingCellsReportsOnlyTheNewOnes)
{
    makeView(Size(300.f, 360.f));
    const auto old = view->getCells();
    source.items = {8};
    SPCollectionView::CellList fresh;
    view->reloadData(true, [&](const SPCollectionView::CellList& cells) { fresh = cells; });
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0]->getItemIndex(), 7);
    const auto now = view->getCells();
    // Besides the count, the identity and order of the first seven cells are checked: they must be
    // the same objects as before.
    EXPECT_EQ(SPCollectionView::CellList(now.begin(), now.begin() + 7), old);

    // A plain reload makes every cell anew and hands all of them over.
    SPCollectionView::CellList all;
    view->reloadData(false, [&](const SPCollectionView::CellList& cells) { all = cells; });
    EXPECT_EQ(all.size(), 8u);
    // All eight come from the plain reload; the one that kept its cells deleted none.
    EXPECT_EQ(source.deleted, 8);
    for (SPCollectionViewCell* cell : old) EXPECT_EQ(cell->getParent(), nullptr);
}

TEST_F(CollectionViewTest, ScrollingToACellPutsItsTopEdgeTheOffsetBelowTheViewTop)
{
    source.items = {30};
    makeView(Size(300.f, 360.f));
    bool done = false;
    view->scrollToCellAt(0, 12, 20.f, false, [&] { done = true; });
    // Without animation the completion runs before scrollToCellAt() returns, so no frame is
    // needed.
    EXPECT_TRUE(done);
    const float viewTop = 480.f + 180.f;
    EXPECT_FLOAT_EQ(onScreen(0, 12).y + 60.f, viewTop - 20.f);
    // The first row cannot be pulled below the top.
    view->scrollToCellAt(0, 0, 60.f, false, nullptr);
    EXPECT_FLOAT_EQ(onScreen(0, 0).y + 60.f, viewTop);
}

TEST_F(CollectionViewTest, ScrollingToACellNearAnEndStopsTheContentAtItsLimit)
{
    struct Case {
        const char* name;
        SPSCROLLVIEW::DIRECTION direction;
        int item;
        float offset;
        Vec2 rest;  // where the content comes to rest
    };
    // Vertically 30 cells of 100 x 120 fill ten rows, 1200 high in a view 360 high;
    // horizontally 5 pages of 300 x 200 make a strip 1500 wide in a view 300 wide.
    const Case cases[] = {
        {"the last row, to the top", SPSCROLLVIEW::VERTICAL, 29, 0.f, Vec2(0.f, 1200.f)},
        {"the last row, pulled further", SPSCROLLVIEW::VERTICAL, 27, -200.f, Vec2(0.f, 1200.f)},
        {"the first row, pushed down", SPSCROLLVIEW::VERTICAL, 0, 60.f, Vec2(0.f, 360.f)},
        {"the last page, past the left", SPSCROLLVIEW::HORIZONTAL, 4, 100.f, Vec2(-1200.f, 200.f)},
        {"the first page, past the right", SPSCROLLVIEW::HORIZONTAL, 0, -100.f, Vec2(0.f, 200.f)},
    };
    // The vertical content position runs from 360, the view's height, at the top to 1200, the
    // content's height, at the end. Row ten starts at a depth of 1080, so bringing it to the top
    // would take 360 + 1080 = 1440, which is held at 1200. Sideways the range is 0 to 300 - 1500 =
    // -1200.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool vertical = c.direction == SPSCROLLVIEW::VERTICAL;
        source.items = {vertical ? 30 : 5};
        source.cellSize = vertical ? Size(100.f, 120.f) : Size(300.f, 200.f);
        view = SPCollectionView::createWithSize(vertical ? Size(300.f, 360.f) : Size(300.f, 200.f));
        view->setDirection(c.direction);
        view->setPosition(270.f, 480.f);
        view->setCollectionViewDelegate(&source);
        scene()->addChild(view);
        view->reloadData();
        view->scrollToCellAt(0, c.item, c.offset, false, nullptr);
        EXPECT_EQ(view->getTrackingNode()->getPosition(), c.rest);
        EXPECT_EQ(view->getContainer()->getPosition(), c.rest);
        // At its limit, the content has nothing to spring back from.
        step(60);
        EXPECT_EQ(view->getContainer()->getPosition(), c.rest);
        // Takes the view off the scene, so the next case runs with its own view alone.
        view->removeFromParent();
    }
}

TEST_F(CollectionViewTest, AnAnimatedDeleteSlidesTheLaterCellsIntoTheGapThenCompletes)
{
    // At 400 high the view is taller than three rows, so the content measures 400 both before and
    // after the deletion. The places therefore stay put and can be compared exactly, although one
    // row disappears.
    makeView(Size(300.f, 400.f));
    std::vector<Vec2> layout;
    for (int i = 0; i < 6; ++i) layout.push_back(at(0, i));
    SPCollectionViewCell* gone = view->getCellAt(0, 1);
    // Keeps the removed cell alive until its parent has been checked; the release below balances
    // this.
    gone->retain();
    source.items = {6};
    bool done = false;
    view->deleteCellAtIndex(0, 1, true, [&] { done = true; });
    // Touch is off while the cells slide and comes back with the completion. The delegate, in
    // contrast, hears of the deletion straight away.
    EXPECT_FALSE(view->getTouchEnabled());
    EXPECT_EQ(source.deleted, 1);
    step(30);
    EXPECT_FALSE(done);
    step(30);
    EXPECT_TRUE(done);
    EXPECT_TRUE(view->getTouchEnabled());
    EXPECT_EQ(gone->getParent(), nullptr);
    gone->release();
    ASSERT_EQ(view->getCells().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(at(0, i), layout[i]) << i;
        EXPECT_EQ(view->getCellAt(0, i)->getItemsInSection(), 6);
    }
}

TEST_F(CollectionViewTest, DeletingTheLastRowWhileAtTheBottomBringsTheContentBackIntoRange)
{
    makeView(Size(300.f, 240.f));
    view->scrollToHeight(contentHeight());
    // At the bottom the position equals the content's height, 360. Without cell 6 two rows remain,
    // 240 high and just the height of the view, so the content has to come back to 240 or a gap
    // would stay on screen.
    ASSERT_FLOAT_EQ(view->getContainer()->getPositionY(), 360.f);
    source.items = {6};
    bool done = false;
    view->deleteCellAtIndex(0, 6, true, [&] { done = true; });
    step(90);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(contentHeight(), 240.f);
    EXPECT_NEAR(view->getContainer()->getPositionY(), 240.f, 0.01f);
    EXPECT_FALSE(view->getDisableContentUpdate());
    // The first cell is back on the top edge of the view.
    EXPECT_NEAR(onScreen(0, 0).y + 60.f, 480.f + 120.f, 0.01f);
}

TEST_F(CollectionViewTest, AnAnimatedInsertMakesRoomAndPopsTheNewCellIn)
{
    makeView(Size(300.f, 400.f));
    SPCollectionViewCell* second = view->getCellAt(0, 1);
    const Vec2 thirdPlace = at(0, 2);
    source.items = {8};
    bool done = false;
    view->addNewCellAtIndex(0, 1, true, [&] { done = true; });
    EXPECT_FALSE(view->getTouchEnabled());
    SPCollectionViewCell* fresh = view->getCellAt(0, 1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, second);
    // The numbering changes at once and the animation only catches up with it: the old cell 1 is
    // already cell 2 while it still has to slide there.
    EXPECT_EQ(view->getCellAt(0, 2), second);
    step(60);
    EXPECT_TRUE(done);
    EXPECT_TRUE(view->getTouchEnabled());
    EXPECT_EQ(second->getPosition(), thirdPlace);
    EXPECT_FLOAT_EQ(fresh->getScale(), 1.f);
    EXPECT_EQ(view->getCells().size(), 8u);
}

TEST_F(CollectionViewTest, AFastSwipeSnapsAHorizontalPagerToTheNextPage)
{
    source.items = {5};
    source.cellSize = Size(300.f, 200.f);
    view = SPCollectionView::createWithSize(Size(300.f, 200.f));
    view->setDirection(SPSCROLLVIEW::HORIZONTAL);
    view->setPaging(true);
    view->setPosition(270.f, 480.f);
    view->setCollectionViewDelegate(&source);
    scene()->addChild(view);
    view->reloadData();
    step(30);
    ASSERT_EQ(view->getCurrentPage(), view->getCellAt(0, 0));
    down(Vec2(400.f, 480.f));
    step();
    // 100 points are less than half of the 300-point page, so a pager going by distance alone
    // would fall back to the first page. It is the speed that carries it on.
    moveTo(Vec2(300.f, 480.f));
    up();
    step(120);
    EXPECT_EQ(view->getCurrentPage(), view->getCellAt(0, 1));
    EXPECT_NEAR(onScreen(0, 1).x, 270.f, 1.5f);
    ASSERT_FALSE(source.stoppedAt.empty());
    EXPECT_EQ(source.stoppedAt.back(), 1);
}

// Cells far from the middle shrink towards the minimum.
class Perspective : public SPPerspectiveDelegate {
public:
    float perspectiveMinimumScale(SPCollectionView*, int, int) override { return 0.5f; }
    float perspectiveMaximumScale(SPCollectionView*, int, int) override { return 1.f; }
};

TEST_F(CollectionViewTest, PerspectiveKeepsTheMiddleAtFullSizeAndShrinksTheEdges)
{
    source.items = {5};
    source.cellSize = Size(300.f, 100.f);
    Perspective perspective;
    makeView(Size(300.f, 500.f));
    view->setPerspectiveDelegate(&perspective);
    view->setPerspectiveEnabled(true);
    step();
    // Cell 2 sits in the middle band; cell 0's centre is 50 points from the top edge.
    EXPECT_FLOAT_EQ(view->getCellAt(0, 2)->getScale(), 1.f);
    // The centre lies 50 points from the edge, and the scale grows from 0.5 at the edge to 1 at
    // 200 points, so 0.5 * 50 / 200 + 0.5 gives 0.625. Cell 4 mirrors this at the bottom.
    EXPECT_NEAR(view->getCellAt(0, 0)->getScale(), 0.5f * 50.f / 200.f + 0.5f, 1e-4f);
    EXPECT_NEAR(view->getCellAt(0, 4)->getScale(), 0.5f * 50.f / 200.f + 0.5f, 1e-4f);
}

// Takes taps on the one sprite it was given.
class Buttons : public SPInteligentSpritesDelegate {
public:
    bool inteligentSpriteAccept(SPCollectionView*, engine::Sprite* sprite, SPCollectionViewCell*) override
    {
        return sprite == accepted;
    }
    void inteligentSpriteTouchDown(SPCollectionView*, engine::Sprite*, SPCollectionViewCell*) override
    {
        ++downs;
    }
    void inteligentSpriteRelease(SPCollectionView*, engine::Sprite*, SPCollectionViewCell*) override
    {
        ++releases;
    }
    void inteligentSpriteTap(SPCollectionView*, engine::Sprite*, SPCollectionViewCell* cell) override
    {
        tappedIn = cell;
    }
    engine::Sprite* accepted = nullptr;
    int downs = 0, releases = 0;
    SPCollectionViewCell* tappedIn = nullptr;
};

TEST_F(CollectionViewTest, ASpriteInACellTakesItsOwnTapUnlessTheFingerLeavesIt)
{
    makeView(Size(300.f, 360.f));
    Buttons buttons;
    view->setInteligentSpritesDelegate(&buttons);
    SPCollectionViewCell* cell = view->getCellAt(0, 4);
    auto* badge = engine::Sprite::create();
    // Gives the sprite a size of 20 x 20, so that there is an area for a finger to hit.
    badge->setTextureRect(engine::Rect(0.f, 0.f, 20.f, 20.f));
    badge->setPosition(80.f, 100.f);
    cell->addChild(badge);
    buttons.accepted = badge;
    view->addInteligentSprite(badge);
    // Adding the same sprite twice must leave one entry.
    view->addInteligentSprite(badge);
    EXPECT_EQ(view->getInteligentSprites().size(), 1u);

    const Vec2 onBadge = badge->getParent()->convertToWorldSpace(badge->getPosition());
    tap(onBadge);
    EXPECT_EQ(buttons.downs, 1);
    EXPECT_EQ(buttons.releases, 1);
    EXPECT_EQ(buttons.tappedIn, cell);

    buttons.tappedIn = nullptr;
    down(onBadge);
    // The sprite reaches 10 points to either side of its centre, so 30 points to the right is
    // clearly outside it.
    moveTo(onBadge + Vec2(30.f, 0.f));
    up();
    // The counter runs on from the first tap. A release is reported even when the finger has left
    // the sprite; only the tap is withheld.
    EXPECT_EQ(buttons.releases, 2);
    EXPECT_EQ(buttons.tappedIn, nullptr);
}

}  // namespace
