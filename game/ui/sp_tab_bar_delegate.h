#pragma once

class SPTabBar;
class SPTabBarItem;

// Supplies a tab bar's items and hears about taps. Every operation does nothing (and
// supplies nothing) unless overridden.
class SPTabBarDelegate {
public:
    virtual ~SPTabBarDelegate() = default;
    virtual int numberOfItemsInTabBar(SPTabBar* /*bar*/) { return 0; }
    // A new item for place `index`; the bar adds it as its child.
    virtual SPTabBarItem* tabBarItemAtIndex(SPTabBar* /*bar*/, int /*index*/) { return nullptr; }
    virtual void tabBarDidSelectItem(SPTabBar* /*bar*/, SPTabBarItem* /*item*/) {}
    virtual void tabBarDidChangeItem(SPTabBar* /*bar*/, SPTabBarItem* /*item*/) {}
};
