// RankingList: the PvP ranking list over the lobby (the lobby's centre panel, tag 11), made from
// reply 51 and kept whole. A scrolling table shows the ranked players with their win rates; under
// it a fixed strip shows the rows around the player's own place, which the server puts at the end
// of "ranking": the last three rows, or the last two when the player is the first or the last
// ranked player. Each row is an array read by position (place text, user number, -, second column,
// wins, losses, name). Leaving the stage (closed, or replaced) it sends the loadout (request 39),
// as the battle settings do.
//
// Swallows touches at priority -10000 while visible; the close button takes them at -10001 and the
// table at -10002. Owns its child nodes only; the frame and table pointers are children.
// Frame-loop only.
#pragma once

#include "engine/LayerColor.h"
#include "engine/TableView.h"

#include <json/value.h>

#include <string>

namespace engine {
class Sprite;
}

class RankingList : public engine::LayerColor, public engine::TableViewDataSource {
public:
    static constexpr const char* kPanel = "Image/BackPack/StampBackground1.png";
    static constexpr const char* kClose = "Image/PublicUI/Close.png";
    static constexpr const char* kTitlePlate = "Image/PublicUI/TitleBackground.png";
    static constexpr const char* kTitle = "Image/PvpLayer/FightRankTitle.png";
    static constexpr const char* kFrame = "Image/PvpLayer/CP_PvpRankBg.png";
    static constexpr int kTouchPriority = -10000;
    static constexpr int kCloseBtnPriority = -10001;
    static constexpr int kTablePriority = -10002;
    static constexpr int kStripTag = 20;
    static constexpr float kRowHeight = 40;
    static constexpr float kTableHeight = 400;
    static constexpr float kTableY = 150;

    static RankingList* create(const Json::Value& reply);
    bool init(const Json::Value& reply);
    void createUI();
    void selfInfoListUI();
    void getPipeInfo();
    engine::Size getTableSize() const;
    void createTableViewCell(engine::Node* row, engine::TableView* table, int index);
    void closeCallBackBtn(engine::Node* node);

    // "w / (w + l) * 100" with two decimals and a percent sign; 0 without games.
    static std::string WinRate(int wins, int losses);
    // The rows the strip keeps: 2 when the player is the first or last ranked, else 3.
    static int KeptCount(const Json::Value& ranking, int userNo);

    const Json::Value& getRanking() const;
    int getnKeptCount() const { return nKeptCount; }
    // The rows the table shows (those before the strip's).
    int getTableRowCount() const;
    engine::Sprite* getpTabViewBgPic() const { return pTabViewBgPic; }
    engine::TableView* getpTabView() const { return pTabView; }

    // ---- the table ----
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, size_t idx) override;
    size_t numberOfCellsInTableView(engine::TableView* table) override;

    ~RankingList() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onExit() override;

protected:
    RankingList() = default;
    using engine::LayerColor::init;

private:
    // The four labels of a line: place, name, second column, win rate.
    void addLine(engine::Node* parent, const Json::Value& row, const std::string& place, float y);

    Json::Value vMessage;
    engine::Sprite* pPanel = nullptr;        // not owned: a child
    engine::Sprite* pTabViewBgPic = nullptr; // not owned: a child of the panel
    engine::TableView* pTabView = nullptr;   // not owned: a child of the frame
    int nKeptCount = 0;
};
