// Shared set-up of the shop's tests: the city's fixture (a logged-in player with 1200 money and 35
// shopping cards on a city, talking to a loopback peer), a catalogue of every page, a host that
// records the payment calls, and helpers that open the shop and read back what the client sent.
#pragma once

#include "../city/CityFixture.h"

#include "shop/BuyMoneyLayer.h"
#include "shop/MiBiBuyLayer.h"
#include "shop/ShopBuyLayer.h"
#include "shop/ShopLayer.h"
#include "shop/ShopPages.h"

#include "Common/Button.h"
#include "net/HostPlatform.h"

#include <string>
#include <vector>

namespace shoptest {

// The host side of the store channels: it has the payment method of every channel and records
// each call with its arguments.
class PaymentHost : public HostPlatform {
public:
    struct Call {
        HostMethod method;
        std::vector<HostValue> args;
    };
    bool hasMethod(const HostMethod& method) const override
    {
        return (method.name == "setpayinfo" || method.name == "buyOnline") && !withoutPayment;
    }
    void callVoidMethod(const HostMethod& method, const std::vector<HostValue>& args) override
    {
        calls.push_back({method, args});
    }
    bool callGetInstance(const HostMethod& /*method*/) override { return true; }

    std::vector<Call> calls;
    bool withoutPayment = false;
};

// A row [no, price type, price, held].
inline Json::Value goodsRow(int no, int type, int price, int held)
{
    Json::Value row(Json::arrayValue);
    row.append(no);
    row.append(type);
    row.append(price);
    row.append(held);
    return row;
}

class ShopTest : public citytest::CityTest {
protected:
    void SetUp() override
    {
        CityTest::SetUp();
        CLHostBridge::sharedHostBridge()->setHostPlatform(&host);
        buildCity(2);
        ASSERT_NE(city(), nullptr);
    }

    // Question cards 1 (type 1, 100, limit 0), 2 (type 2, 10, limit 50) and 38 (type 3, 5, limit
    // 5); currency 60 (type 1, 300), 63 (type 3, 6); roles 51 (owned) and 52; props 45, 46, 47.
    static Json::Value catalogue()
    {
        Json::Value reply(Json::objectValue);
        reply["msgid"] = 106;
        reply["result"] = 0;
        reply["shop1"].append(goodsRow(1, 1, 100, 0));
        reply["shop1"].append(goodsRow(2, 2, 10, 0));
        reply["shop1"].append(goodsRow(38, 3, 5, 0));
        reply["shop2"].append(goodsRow(60, 1, 300, 0));
        reply["shop2"].append(goodsRow(63, 3, 6, 0));
        reply["shop3"].append(goodsRow(51, 1, 500, 1));
        reply["shop3"].append(goodsRow(52, 1, 500, 0));
        reply["shop4"].append(goodsRow(45, 1, 60, 0));
        reply["shop4"].append(goodsRow(46, 1, 60, 3));
        reply["shop4"].append(goodsRow(47, 2, 5, 0));
        reply["playerrole"] = Json::Value(Json::arrayValue);
        return reply;
    }

    // The catalogue arrives for page `page`; the page is built and the panel has slid in.
    ShopLayer* openShop(int page, const Json::Value& reply = catalogue())
    {
        manager()->setnSelectShop(page);
        deliver(reply);
        advance(0.7f);
        return ShopLayer::current();
    }

    template <typename Page>
    Page* currentPage()
    {
        ShopLayer* shop = ShopLayer::current();
        return shop ? dynamic_cast<Page*>(shop->getpCurPage()) : nullptr;
    }

    engine::Node* buyLayer() { return city()->getChildByTag(ShopBuyLayer::kLayerTag); }

    // Every request the client sent until now: a marker request (the keep-alive's number, which the
    // shop never sends) is sent last and the frames are read up to it.
    std::vector<Json::Value> sentRequests()
    {
        Json::Value marker(Json::objectValue);
        EXPECT_TRUE(session()->SendNetMessage(kMarker, marker));
        std::vector<Json::Value> sent;
        for (int i = 0; i < 200; ++i) {
            const std::string frame = peer.readFrame();
            if (frame.empty())
                break;
            Json::Value body;
            if (!parseJsonText(frame, body) || !body.isObject())
                continue;
            if (body.get("msgid", 0).asInt() == kMarker)
                break;
            sent.push_back(body);
        }
        return sent;
    }
    std::vector<Json::Value> sentOf(int msgid)
    {
        std::vector<Json::Value> out;
        for (const Json::Value& body : sentRequests())
            if (body.get("msgid", 0).asInt() == msgid)
                out.push_back(body);
        return out;
    }

    std::string tipText() { return lastTip(m_scene); }
    static std::string lastTip(engine::Node* node)
    {
        std::string text;
        if (auto* tip = dynamic_cast<TiShiLayer*>(node))
            text = tip->getLabel() ? tip->getLabel()->getString() : std::string();
        for (engine::Node* child : node->getChildren()) {
            const std::string inner = lastTip(child);
            if (!inner.empty())
                text = inner;
        }
        return text;
    }
    static std::string str(const char* key) { return CLChangeString::sharedChangeString()->GetChangeString(key); }

    static constexpr int kMarker = 9999;
    PaymentHost host;
};

} // namespace shoptest
