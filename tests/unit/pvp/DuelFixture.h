// Shared set-up of the duel's tests: the PvP scene with its lobby, the player's items and loadout,
// and the duel layer put in the lobby's place as the cross-fade does it; server messages of the duel
// built as the server sends them and delivered through the dispatcher.
#pragma once

#include "PvpFixture.h"

#include "pvp/CLPvpSuccLayer.h"
#include "pvp/CLPvpTopicLayer.h"
#include "pvp/CLPvpingLayer.h"
#include "pvp/RouletteLayer.h"

#include "pve/CLFightPropItem.h"
#include "pve/CLPveTopicLayer.h"

#include "data/CLTopicData.h"

#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"

namespace pvptest {

// One owned item: its number and how many the player has.
struct OwnedItem {
    int no;
    int count;
};

class DuelTest : public PvpScreenTest {
protected:
    // The lobby, the items owned and equipped (props 46 x3 and 47 x1, cards 1 x2 and 4 x1 unless
    // told otherwise), then the duel in the lobby's place.
    CLPvpingLayer* enterDuel(const std::vector<OwnedItem>& props = {{46, 3}, {47, 1}},
                             const std::vector<OwnedItem>& cards = {{1, 2}, {4, 1}})
    {
        if (!enterLobby())
            return nullptr;
        own(props, cards);
        manager()->AddJsonDataToList(pairPush("对手小明"));
        pvpScene()->ChangeSceneCall();
        step();
        return duel();
    }

    void own(const std::vector<OwnedItem>& props, const std::vector<OwnedItem>& cards)
    {
        Json::Value items(Json::objectValue);
        for (const auto& list : {std::make_pair("playerprop", &props), std::make_pair("card", &cards)}) {
            for (const OwnedItem& item : *list.second) {
                Json::Value entry(Json::objectValue);
                entry["no"] = item.no;
                entry["num"] = item.count;
                items[list.first].append(entry);
            }
        }
        user()->initUserCardInfo(items);
        for (const OwnedItem& p : props)
            manager()->AddUpropStatusMap(p.no, p.no);
        for (const OwnedItem& c : cards)
            manager()->AddUcardStatusMap(c.no, c.no);
    }

    CLPvpingLayer* duel() const
    {
        CLPvpSceneLayer* scene = pvpScene();
        return scene ? dynamic_cast<CLPvpingLayer*>(scene->getpShowNode()) : nullptr;
    }
    CLPveTopicLayer* ownBoard() const
    {
        return duel() ? dynamic_cast<CLPveTopicLayer*>(duel()->getTopicNode()) : nullptr;
    }

    // A question push (35) of bank XW, question `query`; "turns" for the player carries "replier".
    static Json::Value question(const std::string& type, int query = 1, int times = 10, int goal = 0,
                                int rivalGoal = 0, bool replier = false, const std::string& catalog = "XW")
    {
        Json::Value push(Json::objectValue);
        push["msgid"] = 35;
        push["result"] = 0;
        push["type"] = type;
        push["catalog"] = catalog;
        push["query"] = query;
        push["times"] = times;
        push["goal"] = goal;
        push["opponent"]["goal"] = rivalGoal;
        if (replier)
            push["replier"] = 7;
        return push;
    }
    static Json::Value cardPhase(bool ready, int times = 5, int goal = 0, int rivalGoal = 0)
    {
        Json::Value push(Json::objectValue);
        push["msgid"] = 56;
        push["result"] = 0;
        push["ready"] = ready;
        push["times"] = times;
        push["goal"] = goal;
        push["opponent"]["goal"] = rivalGoal;
        return push;
    }
    static Json::Value propUsed(int prop, bool self, const std::string& effect, int arg1 = 0, int arg2 = 0,
                                int cooling = 2)
    {
        Json::Value reply(Json::objectValue);
        reply["msgid"] = 38;
        reply["result"] = 0;
        reply["useself"] = self;
        reply["prop"] = prop;
        reply["cooling"] = cooling;
        reply["class"] = effect;
        reply["arg1"] = arg1;
        reply["arg2"] = arg2;
        return reply;
    }
    static Json::Value cardUsed(int card, bool self, int cooling = 1)
    {
        Json::Value reply(Json::objectValue);
        reply["msgid"] = 42;
        reply["result"] = 0;
        reply["useself"] = self;
        reply["card"] = card;
        reply["cooling"] = cooling;
        return reply;
    }
    static Json::Value rivalAnswer(const Json::Value& submitted)
    {
        Json::Value push(Json::objectValue);
        push["msgid"] = 114;
        push["result"] = 0;
        push["opponent"]["submited"] = submitted;
        return push;
    }
    static Json::Value duelEnd(const Json::Value& fields)
    {
        Json::Value push = fields;
        push["msgid"] = 55;
        push["result"] = 0;
        return push;
    }
    static Json::Value fieldsOf(std::initializer_list<std::pair<const char*, Json::Value>> fields)
    {
        Json::Value out(Json::objectValue);
        for (const auto& f : fields)
            out[f.first] = f.second;
        return out;
    }
    static Json::Value ints(std::initializer_list<int> values)
    {
        Json::Value list(Json::arrayValue);
        for (int v : values)
            list.append(v);
        return list;
    }

    // The item of that number on the duel's bar, or null.
    CLFightPropItem* item(int no, bool card) const
    {
        return duel() ? dynamic_cast<CLFightPropItem*>(duel()->FindItem(no, card)) : nullptr;
    }
    // The screen place (0-3) of the own board's button showing answer `answerNo` (1-4).
    int placeOfAnswer(int answerNo) const
    {
        for (int i = 0; i < 4; ++i) {
            if (ownBoard()->getAnswer(i).getnIndex() + 1 == answerNo)
                return i;
        }
        return -1;
    }
    std::string countDownText() const
    {
        return duel() && duel()->getpSchedueTTF() ? duel()->getpSchedueTTF()->getString() : std::string();
    }
    static std::string uiText(const char* key) { return CLChangeString::sharedChangeString()->GetChangeString(key); }
};

} // namespace pvptest
