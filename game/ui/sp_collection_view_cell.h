#pragma once

#include <functional>

#include "engine/scene/sprite.h"

namespace engine {
class Label;
}  // namespace engine

// One cell of a collection view. The cell node itself is drawn transparent; what it
// shows hangs under it. The view fills in where the cell sits (section, item and how
// many items its section has) before it asks the cell to `updateContent`.
class SPCollectionViewCell : public engine::Sprite {
public:
    using Completion = std::function<void()>;

    static SPCollectionViewCell* create();

    bool init() override;

    // Lays out what the cell shows for its current item; subclasses build on it.
    virtual void updateContent();
    virtual bool isFirstInSection() const { return itemIndex == 0; }
    virtual bool isLastInSection() const { return itemsInSection == itemIndex + 1; }

    virtual int getItemIndex() const { return itemIndex; }
    virtual void setItemIndex(int value) { itemIndex = value; }
    virtual int getItemsInSection() const { return itemsInSection; }
    virtual void setItemsInSection(int value) { itemsInSection = value; }
    // Created on first use.
    virtual engine::Label* getTitleLabel();
    virtual void setTitleLabel(engine::Label* value) { titleLabel = value; }
    virtual int getRowIndex() const { return rowIndex; }
    virtual void setRowIndex(int value) { rowIndex = value; }
    virtual int getSectionIndex() const { return sectionIndex; }
    virtual void setSectionIndex(int value) { sectionIndex = value; }
    virtual int getRowsInSection() const { return rowsInSection; }
    virtual void setRowsInSection(int value) { rowsInSection = value; }
    // Created on first use.
    virtual engine::Sprite* getSelectBackground();
    virtual void setSelectBackground(engine::Sprite* value) { selectBackground = value; }
    virtual bool getForceDisableScaleOnTouch() const { return forceDisableScaleOnTouch; }
    virtual void setForceDisableScaleOnTouch(bool value) { forceDisableScaleOnTouch = value; }

    // Pops in from nothing.
    void animationAppearCell(const Completion& completion);
    // Slides to `target` in the view's content.
    void animateMoveCell(const engine::Vec2& target, const Completion& completion);
    // Shrinks to nothing.
    void animateDeleteCell(const Completion& completion);

protected:
    SPCollectionViewCell() = default;

private:
    int itemIndex = 0;
    int itemsInSection = 0;
    engine::Label* titleLabel = nullptr;
    int rowIndex = 0;
    int sectionIndex = 0;
    int rowsInSection = 0;
    engine::Sprite* selectBackground = nullptr;
    bool forceDisableScaleOnTouch = false;
};
