// GiftBagLayer: the newcomer gift bag on the city. It lists the gifts of the stored push 60 two per
// row (row r holds gifts 2r and 2r + 1) in the engine's table view (vertical, filled top-down,
// touch priority -700001; only the rows that show are made), and one button that claims them all
// (request 61). The claim's reply (62, handed over by the city) hides the bag,
// lets a gift box fly off, then removes box and bag and asks for the daily sign-in (request 161).
//
// Owns its child nodes only; the stored gift list stays the scene manager's. Frame-loop only.
// Claims every touch at priority -700000 while shown; the claim button sits above at -700001.
#pragma once

#include "app/CLNetMessageTarget.h"

#include "engine/LayerColor.h"
#include "engine/TableView.h"

#include <json/value.h>

#include <utility>
#include <vector>

class Button;

namespace engine {
class Sprite;
}

class GiftBagLayer : public engine::LayerColor, public engine::TableViewDataSource, public CLNetMessageTarget {
public:
    static constexpr const char* kBackground = "Image/PublicUI/GiftBag_BG.png";
    static constexpr const char* kGiftBox = "Image/PublicUI/GiftBox.png";
    static constexpr const char* kGiftBoxAnimation = "flicker";
    static constexpr int kTouchPriority = -700000;
    static constexpr int kButtonPriority = -700001;
    static constexpr int kGiftBoxTag = 5555;
    static constexpr int kTablePriority = -700001;
    static constexpr int kRowContentTag = 100; // the node of a row's cell that holds its gifts
    static constexpr float kTableHeight = 460;
    static constexpr float kRowWidth = 230;
    static constexpr size_t kMaxGifts = 200; // a bound on what one push may list

    static GiftBagLayer* create();
    bool init() override;
    ~GiftBagLayer() override;

    // Builds the bag from the stored push 60.
    // The gift list (60) fills the bag; the claim's reply (62) closes it.
    void OnNetMessage(int msgid, const Json::Value& body) override;
    void getPipeInfo();
    // The claim button: request 61 with the wait overlay.
    void allGet(engine::Node* sender);
    // The claim was accepted (reply 62 on the city).
    void _getSuccee();
    // The end of the gift box's flight.
    void removeGiftBox();

    // The gifts as (item number, count), in push order.
    static std::vector<std::pair<int, int>> ReadGifts(const Json::Value* push);
    const std::vector<std::pair<int, int>>& getvGifts() const { return vGifts; }
    int getRowCount() const { return static_cast<int>((vGifts.size() + 1) / 2); }

    engine::Sprite* getpLayer() const { return pLayer; }
    engine::TableView* gettableView() const { return pTable; }
    // The gifts' holders of row r while it shows (place 0 left, place 1 right), or null.
    engine::Node* rowContent(int row) const;

    // ---- the table's data source ----
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, size_t idx) override;
    size_t numberOfCellsInTableView(engine::TableView* table) override;
    Button* getpGetBtn() const { return pGetBtn; }
    int getnum() const { return num; }
    void setnum(int value) { num = value; }

    bool onTouchBegan(engine::Touch* touch) override;

protected:
    GiftBagLayer() = default;

private:
    void fillRow(engine::Node* content, int row);

    std::vector<std::pair<int, int>> vGifts;
    engine::Sprite* pLayer = nullptr;   // not owned: children of this layer (all pointers)
    engine::TableView* pTable = nullptr;
    Button* pGetBtn = nullptr;
    int num = 0;
};
