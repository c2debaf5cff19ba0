// FightItemPage: one page of the battle-settings panel, the design the question-card, prop and role
// pages share. The owned items of its kind are listed two per row in a vertical table (row r holds
// items 2r and 2r + 1) inside the page's frame; tapping an item equips it (the "in use" mark pops
// onto it and the scene manager's status map gets number -> number) or takes it off (-> 0). A page
// holds at most its limit of equipped items; a tap past the limit shows the page's tip once, and no
// further tip comes until 2 s later (removeUI). Pages whose items can be explained (props, roles)
// flip an item to its back side with its name and description from the item's explain button, and
// back to its front with a tap.
//
// The items are read from the scene manager's lists when the page is built and kept: a backpack
// reply that replaces the lists later changes nothing here until the page is built again. The
// status maps are the scene manager's and outlive the page.
//
// Node tags in a row's cell: item i's background i, its "in use" mark i + 10000 (on the
// background), its back side i + 1000. The page records every touch-down point at priority -10002
// without claiming it; the table takes touches at -10001, the explain buttons at -10002.
//
// Owns its child nodes only; the frame and table pointers are children. Frame-loop only.
#pragma once

#include "engine/Layer.h"
#include "engine/TableView.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

class FightItemPage : public engine::Layer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr const char* kFrame = "Image/PvpLayer/CP_SetBG.png";
    static constexpr const char* kInUseMark = "Image/PvpLayer/CP_Useing.png";
    static constexpr const char* kExplainButton = "Image/PublicUI/explainBtn.png";
    static constexpr const char* kBackSide = "Image/BackPack/Back.png";
    static constexpr int kMarkTagOffset = 10000;
    static constexpr int kBackTagOffset = 1000;
    static constexpr int kExplainTag = 9999; // on an item's background
    static constexpr int kRecorderPriority = -10002;
    static constexpr int kTablePriority = -10001;
    static constexpr int kExplainPriority = -10002;
    static constexpr float kRowWidth = 230;
    static constexpr float kRightX = 355;
    static constexpr float kItemY = 119;
    static constexpr float kTipSeconds = 2;
    static constexpr float kFlipSeconds = 0.125f;

    // One owned item as the page shows it: number, count (as the server sends it) and time limit.
    struct Item {
        int no = 0;
        std::string number;
        int limit = 0;
    };
    // What tells the pages apart.
    struct Style {
        const char* itemBackground;
        int limit;
        const char* limitTip;
        float leftX;     // x of the left item in its cell (reference units)
        bool explained;  // items have an explain button and flip
    };

    ~FightItemPage() override;
    bool init() override;
    // Reads the items and builds the frame and the table.
    void getPipeInfo();
    // The size of one row.
    engine::Size getTableSize() const;
    // Fills the cell of `row` with its one or two items.
    void createTableViewCell(engine::Node* cell, engine::TableView* table, int row);
    // Re-arms the limit tip.
    void removeUI(float dt = 0);
    // From item's explain button: the item turns to its back side.
    void openView(engine::Node* button);
    // The back side turns away and the item's front shows again.
    void ClickView(engine::Node* back, engine::Node* front, int index);
    // A tap on item `index` (its row shown): flips back, equips, takes off, or shows the limit tip.
    void touchItem(int index);

    const std::vector<Item>& getItems() const { return vItems; }
    int getRowCount() const { return static_cast<int>((vItems.size() + vItems.size() % 2) / 2); }
    engine::Sprite* getpFrame() const { return pFrame; }
    engine::TableView* getpTableView() const { return pTableView; }
    // The background of item `index` while its row shows, else null.
    engine::Sprite* itemSprite(int index) const;
    // The equipped items of this page (distinct numbers among its items).
    int equippedCount() const;
    const std::map<int, int>& getInUseMap() const { return mInUseMap; }
    bool isFlipped(int index) const { return mFlipMap.count(index + kBackTagOffset) != 0; }
    bool isTipArmed() const { return bTipArmed; }
    const engine::Vec2& getTouchDown() const { return vTouchDown; }
    virtual const Style& style() const = 0;

    // ---- the table ----
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, size_t idx) override;
    size_t numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    bool onTouchBegan(engine::Touch* touch) override;

protected:
    FightItemPage() = default;

    virtual std::vector<Item> readItems() const = 0;
    virtual int findStatus(int no) const = 0;
    virtual void setStatus(int no, int value) = 0;
    // What a cell shows besides the item's picture and mark.
    virtual void addExtras(engine::Sprite* background, const Item& item) = 0;
    virtual void onMarkChanged(int /*no*/, bool /*marked*/) {}

    // The count of an item, "x " and the count, at (165, 35) of its background.
    static void addCount(engine::Sprite* background, const Item& item);

private:
    void addItem(engine::Node* cell, int index);
    void addMark(engine::Sprite* background, int index, bool pop);
    engine::Sprite* addBackSide(engine::Node* cell, int index);
    bool inVisibleBand(const engine::Node* node) const;
    void showLimitTip();
    float tableHeight() const;

    std::vector<Item> vItems;
    engine::Sprite* pFrame = nullptr;         // not owned: a child
    engine::TableView* pTableView = nullptr;  // not owned: a child of the frame
    engine::Vec2 vTouchDown;
    std::map<int, int> mInUseMap;  // mark tag -> mark tag of the marks shown
    std::map<int, int> mFlipMap;   // index + 1000 -> tag of the item's front
    bool bTouchRecorded = false;
    bool bTipArmed = true;
};
