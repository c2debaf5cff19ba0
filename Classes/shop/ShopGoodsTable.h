// ShopGoodsTable: the goods list that every shop page and the real-money catalogue share. A frame
// picture holds a vertical table (filled top-down) of rows of two goods each: row r shows goods 2r
// at the left and 2r + 1 at the right, (n + 1) / 2 rows for n goods. Each goods is a face node tagged
// with its index; goods that can be explained carry an explain button (index + 100000) that turns
// the face to its back side (index + 1000: the name and the description of the item) and a touch
// on the back turns it to the face again. Touching a face calls chooseGoods, which each user of the
// table decides.
//
// The table records the touch-down point at its own priority without claiming it (the table view
// takes touches one step below, the explain buttons two). Owns its child nodes; the goods rows are
// copied in at build time. Frame-loop only.
#pragma once

#include "shop/ShopGoods.h"

#include "engine/Layer.h"
#include "engine/TableView.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

class ShopGoodsTable : public engine::Layer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr const char* kExplainButton = "Image/PublicUI/explainBtn.png";
    static constexpr const char* kBackSide = "Image/BackPack/Back.png";
    static constexpr int kBackTagOffset = 1000;
    static constexpr int kOwnedTagOffset = 10000;
    static constexpr int kExplainTagOffset = 100000;
    static constexpr float kRowWidth = 230;
    static constexpr float kLeftX = 122.5f;
    static constexpr float kRightX = 355;
    static constexpr float kLeftTouchLimit = 365;  // a touch left of this picks the left goods
    static constexpr float kRightTouchStart = 387; // a touch from here picks the right goods
    static constexpr float kFlipSeconds = 0.125f;

    struct Style {
        const char* framePicture;
        float tableMargin;   // the frame's height less the table's
        float tableY;        // the table's y in the frame
        float rowsPerTable;  // a row is the table's height divided by this
        bool fullWidthRows;  // rows as wide as the table (the role page) instead of kRowWidth
        int recorderPriority;
        int tablePriority;
        int explainPriority;
    };

    ~ShopGoodsTable() override;

    // Builds the frame and the table of these goods.
    bool initWithGoods(const std::vector<ShopGoods>& goods, const Style& style);
    // Rebuilds the rows (keeping which goods show their back).
    void reloadRows();

    const std::vector<ShopGoods>& getvGoods() const { return vGoods; }
    int getRowCount() const { return static_cast<int>((vGoods.size() + 1) / 2); }
    engine::Sprite* getpFrame() const { return pFrame; }
    engine::TableView* getpTableView() const { return pTableView; }
    const Style& getStyle() const { return m_style; }
    // The size of one row.
    engine::Size getTableSize() const;
    // The face of goods `index` while its row shows, else null.
    engine::Node* goodsFace(int index) const;
    bool isFlipped(int index) const { return mFlipMap.count(index + kBackTagOffset) != 0; }
    const engine::Vec2& getTouchDown() const { return vTouchDown; }

    // From a goods' explain button: the face turns to the back side.
    void openView(engine::Node* button);
    // The back side turns away and the face shows again.
    void ClickView(engine::Node* back, engine::Node* front, int index);
    // A touch on goods `index` whose row shows: a back turns to the face, a face is chosen.
    void touchGoods(int index);

    // ---- the table ----
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, size_t idx) override;
    size_t numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    bool onTouchBegan(engine::Touch* touch) override;

protected:
    ShopGoodsTable() = default;

    // The face of one goods (its picture, price and marks), centred on the face node's origin.
    // Returns whether the goods can be turned to its back (it then gets the explain button).
    virtual bool buildFace(engine::Node* face, const ShopGoods& goods, int index) = 0;
    // A face was touched.
    virtual void chooseGoods(int index) = 0;

    // The price icon of the goods' type and its price label, centred at (x, y) of the face.
    static void addPrice(engine::Node* face, const ShopGoods& goods, float x, float y);
    // A picture centred on the face; null when it is missing (logged).
    static engine::Sprite* addPicture(engine::Node* face, const std::string& path, int z = 0);

private:
    void createTableViewCell(engine::Node* cell, int row);
    void addGoods(engine::Node* cell, int index);
    engine::Sprite* addBackSide(engine::Node* cell, int index);
    bool inVisibleBand(const engine::Node* node) const;
    float tableHeight() const;
    float faceY() const;

    std::vector<ShopGoods> vGoods;
    Style m_style{};
    engine::Sprite* pFrame = nullptr;         // not owned: a child
    engine::TableView* pTableView = nullptr;  // not owned: a child of the frame
    engine::Vec2 vTouchDown;
    bool bTouchRecorded = false;
    std::map<int, int> mFlipMap; // index + 1000 -> index of the goods showing its back
};
