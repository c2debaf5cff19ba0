// PrizeTabview: the details panel of one stamp prize, built from the prize info reply (88): the
// prize's explanation and sponsor, the statement, whether the goods can be collected at a shop
// terminal, the exchange-platform link and the player's exchange codes, on one scrolling row.
// Three texts are links: the goods explanation and the terminal list open the host's web view; the
// exchange history asks the server for a one-time platform login (request 151) once the player has
// bound a phone, and its reply (152) opens the platform's address in the host's browser.
//
// While on the stage it is the scene manager's registered details panel (pPrizeTabview), so the
// session can hand it reply 152. Owns its child nodes. Frame-loop only.
#pragma once

#include "app/CLNetMessageTarget.h"

#include "engine/Layer.h"
#include "engine/TableView.h"

#include <json/value.h>

#include <string>
#include <vector>

namespace engine {
class LabelTTF;
}

class PrizeTabview : public engine::Layer,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate,
                     public CLNetMessageTarget {
public:
    static constexpr int kTablePriority = -700001;
    // Ahead of the table, to learn where a tap on the row landed (it claims nothing).
    static constexpr int kRecorderPriority = -700002;
    static constexpr float kWidth = 530;
    static constexpr float kHeight = 300;
    static constexpr float kTableY = 20;
    static constexpr float kCodeLineStep = 27;
    static constexpr const char* kArrowPicture = "Image/PvpLayer/back.png";

    // Null when the reply is not an object.
    static PrizeTabview* create(const Json::Value& reply88);
    bool init(const Json::Value& reply88);
    ~PrizeTabview() override;

    // The links.
    void OpenGoodsExplain();
    void OpenExchangeTerminal();
    void OpenUrl();
    void _OpenUrl(const std::string& code);

    // Reply 152: the platform's one-time login code.
    void OnNetMessage(int msgid, const Json::Value& body) override;

    int getnGoodsNo() const { return nGoodsNo; }
    const std::string& getsBaseAddress() const { return sBaseAddress; }
    engine::TableView* gettableView() const { return pTableView; }
    engine::Node* getpLayer() const { return pLayer; }
    engine::Node* getpBillboard() const { return pBillboard; }
    // The texts of the row, top to bottom (links included).
    std::vector<std::string> rowTexts() const;
    // The link labels, or null when the row does not show that link.
    engine::LabelTTF* getExplainLink() const { return pExplainLink; }
    engine::LabelTTF* getTerminalLink() const { return pTerminalLink; }
    engine::LabelTTF* getPlatformLink() const { return pPlatformLink; }

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    // Table data: one row holding the billboard.
    engine::Size tableCellSizeForIndex(engine::TableView* table, size_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, size_t idx) override;
    size_t numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

protected:
    PrizeTabview() = default;
    using engine::Layer::init;

private:
    // The row's content, laid out top-down; its height is what the texts take.
    void buildBillboard();
    engine::LabelTTF* addLine(const std::string& text, float& y, float height);
    static bool hits(const engine::Node* label, const engine::Vec2& worldPoint);

    Json::Value jReply;
    int nGoodsNo = 0;
    std::string sBaseAddress;
    engine::TableView* pTableView = nullptr; // not owned: a child of pLayer
    engine::Node* pLayer = nullptr;          // not owned: a child
    engine::Node* pBillboard = nullptr;      // owned (retained): moved into the table's cell
    float fBillboardHeight = 0;
    engine::LabelTTF* pExplainLink = nullptr;  // not owned: in the billboard
    engine::LabelTTF* pTerminalLink = nullptr; // not owned: in the billboard
    engine::LabelTTF* pPlatformLink = nullptr; // not owned: in the billboard
    engine::Vec2 touchBPoint;
    engine::Vec2 touchEPoint;
    bool bTouchRecorded = false;
};
