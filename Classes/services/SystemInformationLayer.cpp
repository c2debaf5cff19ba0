/*
 * Runs the ticker as a chain of label crossings in which the end of one pass starts the next. A
 * news pass ends in realTimeInfo, which starts either a broadcast pass or another news pass; a
 * broadcast pass ends in textVisible, which drops the record and goes back to the news. The
 * finished label is removed before the next is made, so the bar carries one line at a time. The
 * static helpers work out texts and times without touching the layer's state.
 */
#include "services/SystemInformationLayer.h"

#include "app/CLSceneManager.h"
#include "Common/RefUnits.h"
#include "data/JsonDataManager.h"
#include "data/MessageInfo.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <algorithm>

SystemInformationLayer* SystemInformationLayer::create()
{
    auto* layer = new SystemInformationLayer();
    return engine::finishCreate(layer, layer->init());
}

bool SystemInformationLayer::init()
{
    if (!engine::Layer::init())
        return false;
    pBar = engine::Sprite::create(kBar);
    if (pBar)
        addChild(pBar, 0);
    else
        engine::logWarning("ticker: %s is missing", kBar);
    return true;
}

void SystemInformationLayer::onEnter()
{
    engine::Layer::onEnter();
    // The first pass starts once the layer stands where its creator put it.
    if (m_started)
        return;
    // Never cleared again: entering the stage a second time must not start another chain beside
    // the one already running.
    m_started = true;
    startNewsPass();
}

float SystemInformationLayer::screenEdgeX(bool right) const
{
    const float x = right ? engine::Director::getInstance().getWinSize().width : 0.0f;
    // Going through node space keeps the edges right wherever the layer stands; the y passed in
    // does not matter while the layer is not rotated.
    return convertToNodeSpace(engine::Vec2(x, 0)).x;
}

float SystemInformationLayer::NewsPassSeconds(float textWidth, float screenWidth, bool afterBroadcast)
{
    // With one unit as one pixel and a screen 640 wide, a line of 350 takes 25 s at first and 350
    // / 35 = 10 s once a broadcast has shown; a line of 700 takes 20 s in both cases.
    if (textWidth < screenWidth && !afterBroadcast)
        return kNarrowPassSeconds;
    return textWidth / refUnits(kUnitsPerSecond);
}

void SystemInformationLayer::startNewsPass()
{
    if (pNewsLabel) {
        pNewsLabel->removeFromParent();
        pNewsLabel = nullptr;
    }
    sTTFStr = CLSceneManager::sharedSceneManager()->getsNormalNews();
    pNewsLabel = engine::LabelTTF::create(sTTFStr, "Arial", refUnits(kFontSize));
    if (!pNewsLabel)
        return;
    const float width = pNewsLabel->getContentSize().width;
    // The position is the label's centre, so half the width on either side starts and ends the
    // line just out of sight.
    const float startX = screenEdgeX(true) + width / 2;
    const float endX = screenEdgeX(false) - width / 2;
    pNewsLabel->setPosition(startX, 0);
    addChild(pNewsLabel, 1, kNewsTag);
    // Without news yet, a short empty pass: the news that arrives meanwhile shows a second later.
    const float seconds =
        sTTFStr.empty() ? kEmptyPassSeconds
                        : NewsPassSeconds(width, engine::Director::getInstance().getWinSize().width, m_afterBroadcast);
    pNewsLabel->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, engine::Vec2(endX, 0)),
                                                   engine::CallFunc::create(this, &SystemInformationLayer::realTimeInfo)));
}

void SystemInformationLayer::realTimeInfo()
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    MessageInfo* record = manager->GetMessageInfoFromIndex(0);
    if (!record) {
        startNewsPass();
        return;
    }
    if (pNewsLabel) {
        pNewsLabel->removeFromParent();
        pNewsLabel = nullptr;
    }
    sTTFStr = BuildBroadcastText(*record);
    pBroadcastLabel = engine::LabelTTF::create(sTTFStr, "Arial", refUnits(kFontSize));
    if (!pBroadcastLabel) {
        // Goes through the normal end of a broadcast so that the record is still deleted; left at
        // index 0, it would be picked up again after every news pass.
        textVisible();
        return;
    }
    const float width = pBroadcastLabel->getContentSize().width;
    const float startX = screenEdgeX(true) + width / 2;
    const float endX = screenEdgeX(false) - width / 2;
    pBroadcastLabel->setPosition(startX, 0);
    addChild(pBroadcastLabel, 1, kBroadcastTag);
    // Here the time covers the whole way, screen plus text, so broadcasts share one speed: 640 +
    // 350 = 990 units take about 28.3 s.
    const float seconds = (startX - endX) / refUnits(kUnitsPerSecond);
    pBroadcastLabel->runAction(engine::Sequence::create(
        engine::MoveTo::create(seconds, engine::Vec2(endX, 0)),
        engine::CallFunc::create(this, &SystemInformationLayer::textVisible)));
}

void SystemInformationLayer::textVisible()
{
    if (pBroadcastLabel) {
        pBroadcastLabel->removeFromParent();
        pBroadcastLabel = nullptr;
    }
    // Deletes whatever stands at index 0 now, which is the record just shown only as long as
    // nothing changes the front of the list during the pass.
    CLSceneManager::sharedSceneManager()->DeleteMeaasgeInfoFromIndex(0);
    m_afterBroadcast = true;
    startNewsPass();
}

std::string SystemInformationLayer::FillTemplate(const std::string& text, const std::vector<std::string>& values)
{
    // Plain replacement, never a printf format: the template comes from a data file.
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // "%s got %s" with the values Ann and Seal gives "Ann got Seal". Inserted values are not
        // scanned again, so a player name that contains "%s" cannot use up the next value. A lone
        // '%' at the end is copied as it is.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && next < values.size()) {
            out += values[next++];
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string SystemInformationLayer::BuildBroadcastText(const MessageInfo& record)
{
    JsonDataManager* data = JsonDataManager::shardJDManager();
    std::string once;
    const int kind = record.getnBindex();
    if (kind == 0) {
        once = record.getsMessageInfo();
    } else if (kind >= 1 && kind <= 4) {
        const SystemTempInfo* temp = data->GetSystemTempFromType(kind);
        if (!temp) {
            engine::logWarning("ticker: no text template %d", kind);
            return std::string();
        }
        // The username fills the first place for kinds 1 to 4; kinds 1 and 2 add a second value,
        // looked up by the record's number.
        std::vector<std::string> values{record.getsUsername()};
        if (kind == 1) {
            const StampNameInfo* stamp = data->GetStampNameFromType(record.getnAno());
            // A failed lookup still adds an empty value, so the template's second "%s" vanishes
            // instead of showing on the bar.
            values.push_back(stamp ? stamp->getsText() : std::string());
        } else if (kind == 2) {
            const YinHuaInfo* goods = data->GetYinHuaFromNo(record.getnAno());
            values.push_back(goods ? goods->getsSYS_Caption() : std::string());
        }
        once = FillTemplate(temp->getsText(), values);
    } else {
        return std::string();
    }
    // The count comes from the server: a bound keeps a bad push from building a huge line.
    const int times = std::min(record.getnPlayNum(), kMaxRepeats);
    // Zero and negative counts end here too and show the text once.
    if (times < 2)
        return once;
    std::string repeated = once;
    // Starts at 1 because the first copy is already in place: a count of 3 adds two, each led by
    // the separator, and none trails at the end.
    for (int i = 1; i < times; ++i)
        repeated += kSeparator + once;
    return repeated;
}
