#include "pvp/RouletteLayer.h"

#include "pvp/CLPvpingLayer.h"

#include "app/CLSceneManager.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include "engine/ActionsInstant.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <cstdio>

namespace {

using engine::Vec2;

// Slot 1 to 12 clockwise from the top, in percent of the wheel picture.
constexpr Vec2 kSlotPlaces[RouletteLayer::kSlotCount] = {
    {49.722736f, 88.17006f}, {68.39187f, 82.25508f},  {82.439926f, 68.39187f}, {88.3549f, 50.092422f},
    {82.25508f, 31.792976f}, {68.39187f, 17.190388f}, {50.277264f, 11.275416f}, {31.97782f, 17.190388f},
    {18.114603f, 31.792976f}, {12.199631f, 50.092422f}, {17.560074f, 67.6525f}, {31.97782f, 82.25508f}};

// The periods after each of the first lap's first five slots; the sixth ends the speed-up.
constexpr double kFirstLapPeriods[5] = {0.65, 0.5, 0.35, 0.2, 0.08};
constexpr double kIntervalStep = 0.15;
constexpr double kFastInterval = 0.02;
constexpr const char* kTickKey = "roulette.tick";

CLSceneManager* scenes()
{
    return CLSceneManager::sharedSceneManager();
}

std::string stampIconName(int stampNo)
{
    const YinHuaInfo* stamp = JsonDataManager::shardJDManager()->GetYinHuaFromNo(stampNo);
    if (!stamp)
        return std::string();
    char name[160];
    std::snprintf(name, sizeof name, "%sSmall.png", stamp->getsSYS_ID().c_str());
    return name;
}

// The first entry of an array field, 0 when there is none.
int firstOf(const Json::Value& push, const char* key)
{
    const Json::Value& list = memberOf(push, key);
    return list.isArray() && !list.empty() ? asIntModestyle(list[0]) : 0;
}

} // namespace

RouletteLayer* RouletteLayer::create(const Json::Value& push, CLPvpingLayer* duelLayer)
{
    auto* layer = new RouletteLayer();
    return engine::finishCreate(layer, layer->init(push, duelLayer));
}

bool RouletteLayer::init(const Json::Value& push, CLPvpingLayer* duelLayer)
{
    if (!engine::Layer::init())
        return false;
    vPush = push;
    pDuelLayer = duelLayer;

    // 1. The layer, its background, the wheel and the hidden highlight.
    setContentSize(engine::Director::getInstance().getWinSize());
    CLSceneManager* manager = scenes();
    manager->AddSprite("bg1.png", this, Vec2(50, 50), 0);
    pWheel = manager->AddSprite("Roulette.png", this, Vec2(50, 40), 0);
    if (!pWheel) {
        engine::logError("roulette: the wheel picture is missing");
        return false;
    }
    pHighlight = manager->AddSprite("ha.png", pWheel, Vec2(50, 50), 0);
    if (pHighlight) {
        pHighlight->setLocalZOrder(2);
        pHighlight->setVisible(false);
    }

    // 2. The room's stamps and their icons (the list ends at its first 0).
    std::vector<int> stamps;
    std::vector<std::string> names;
    for (int no : manager->getnGoodsList()) {
        if (no == 0)
            break;
        stamps.push_back(no);
        names.push_back(stampIconName(no));
    }

    // 3. The twelve slots.
    fillSlots(stamps, names, true);

    // 4. and 5. The stamp to land on; without one the result follows at once.
    const bool hasWon = hasMember(vPush, "yh");
    nTargetStamp = hasWon ? firstOf(vPush, "yh") : hasMember(vPush, "lost") ? firstOf(vPush, "lost") : 0;
    if (nTargetStamp <= 0) {
        engine::logInfo("roulette: no stamp to reveal; the result follows");
        bFinished = true;
        nTicksAfterFinish = 1;
        scheduleOnce([this](float) { afterFinish(); }, 0, kTickKey);
        return true;
    }
    nTargetSlot = chooseTargetSlot(stamps, names);
    Setxz(kLapTicks + nTargetSlot);
    return true;
}

void RouletteLayer::fillSlots(const std::vector<int>& stamps, const std::vector<std::string>& names, bool shuffled)
{
    // n: how many of the first twelve stamps have an icon.
    int withIcon = 0;
    for (size_t i = 0; i < names.size() && i < static_cast<size_t>(kSlotCount); ++i)
        withIcon += names[i].empty() ? 0 : 1;
    std::vector<int> order;
    if (shuffled) {
        for (size_t i = 0; i < stamps.size(); ++i) {
            if (stamps[i] > 0)
                order.push_back(static_cast<int>(i));
        }
        CLSceneManager::Mysort(order);
    }
    for (int k = 0; k < kSlotCount; ++k) {
        Slot& slot = vSlots[static_cast<size_t>(k)];
        int position = -1;
        if (static_cast<size_t>(k) < order.size())
            position = order[static_cast<size_t>(k)];
        else if (withIcon > 0)
            position = CLSceneManager::rand_C(1, withIcon) - 1;
        slot.stamp = position >= 0 && static_cast<size_t>(position) < stamps.size() ? stamps[static_cast<size_t>(position)] : 0;
        slot.ticks = kLapTicks + k + 1;
        showSlotIcon(slot, k, slot.stamp > 0 ? stampIconName(slot.stamp) : std::string());
    }
}

void RouletteLayer::showSlotIcon(Slot& slot, int index, const std::string& name)
{
    if (slot.icon) {
        slot.icon->removeFromParent();
        slot.icon = nullptr;
    }
    if (name.empty())
        return;
    slot.icon = scenes()->AddSprite(name, pWheel, kSlotPlaces[index], 0);
    if (slot.icon) {
        slot.icon->setScale(kSlotIconScale);
        slot.icon->setLocalZOrder(1);
    }
}

int RouletteLayer::chooseTargetSlot(const std::vector<int>& stamps, const std::vector<std::string>& names)
{
    auto carrying = [this]() {
        std::vector<int> slots;
        for (int k = 0; k < kSlotCount; ++k) {
            if (vSlots[static_cast<size_t>(k)].stamp == nTargetStamp)
                slots.push_back(k + 1);
        }
        return slots;
    };
    // Random slots until one carries the stamp: the same as a random one of those that carry it.
    std::vector<int> slots = carrying();
    if (slots.empty()) {
        // The shuffled wheel missed it: the slots are drawn again from the whole list.
        fillSlots(stamps, names, false);
        slots = carrying();
    }
    if (slots.empty()) {
        // The list does not hold it at all: it goes on a random slot, so the wheel shows it.
        engine::logWarning("roulette: stamp %d is not in the room's list; it takes a slot", nTargetStamp);
        const int k = CLSceneManager::rand_C(1, kSlotCount);
        Slot& slot = vSlots[static_cast<size_t>(k - 1)];
        slot.stamp = nTargetStamp;
        showSlotIcon(slot, k - 1, stampIconName(nTargetStamp));
        return k;
    }
    return slots[static_cast<size_t>(CLSceneManager::rand_C(0, static_cast<int>(slots.size()) - 1))];
}

int RouletteLayer::getSlotStamp(int slot) const
{
    return slot >= 1 && slot <= kSlotCount ? vSlots[static_cast<size_t>(slot - 1)].stamp : 0;
}

Vec2 RouletteLayer::slotPosition(int index) const
{
    return CLSceneManager::GetProportionPon2(pWheel->getContentSize(), kSlotPlaces[index].x, kSlotPlaces[index].y);
}

// ---------------------------------------------------------------- the spin

void RouletteLayer::Setxz(int targetTicks)
{
    nCurrentSlot = 0;
    nLaps = 0;
    nTicks = 0;
    dInterval = 0.65;
    nTargetTicks = targetTicks;
    bFinished = false;
    nTicksAfterFinish = 0;
    if (pHighlight) {
        pHighlight->setVisible(true);
        pHighlight->setPosition(slotPosition(0));
    }
    dSlowDown = CLSceneManager::rand_C(65, 125) / 1000.0;
    scheduleNextTick(kFirstPeriod);
}

void RouletteLayer::scheduleNextTick(double period)
{
    scheduleOnce([this](float dt) { Timeup(dt); }, static_cast<float>(period), kTickKey);
}

void RouletteLayer::Timeup(float /*dt*/)
{
    if (bFinished) {
        // Two more ticks with the green highlight, then the next wheel or the result.
        if (++nTicksAfterFinish >= 2)
            afterFinish();
        else
            scheduleNextTick(dInterval);
        return;
    }
    // 2. The highlight steps on the current slot; the first lap speeds up.
    if (pHighlight)
        pHighlight->setPosition(slotPosition(nCurrentSlot));
    nHighlightSlot = nCurrentSlot + 1;
    double period = dInterval;
    if (nLaps == 0 && nHighlightSlot <= 5) {
        if (nHighlightSlot > 1)
            dInterval -= kIntervalStep;
        period = kFirstLapPeriods[nHighlightSlot - 1];
    } else if (nLaps == 0 && nHighlightSlot == 6) {
        dInterval = kFastInterval;
        period = dInterval;
    }
    if (++nCurrentSlot == kSlotCount) {
        nCurrentSlot = 0;
        ++nLaps;
    }
    // 3. The last seven ticks before the target slow down.
    ++nTicks;
    if (nTargetTicks - nTicks < kSlowTicks) {
        dInterval += dSlowDown;
        period = dInterval;
    }
    // 4. The target: the highlight turns green.
    if (nTicks >= nTargetTicks) {
        bFinished = true;
        if (pHighlight)
            pHighlight->setColor(engine::Color3B(30, 210, 40));
    }
    scheduleNextTick(period);
}

void RouletteLayer::afterFinish()
{
    unschedule(kTickKey);
    // 5. A second stamp spins a new wheel; the last one shows the result.
    Json::Value next = vPush;
    bool again = false;
    for (const char* key : {"yh", "lost"}) {
        if (!hasMember(next, key))
            continue;
        Json::Value& list = next[key];
        if (!list.isArray() || list.size() < 2 || asIntModestyle(list[1]) <= 0)
            continue;
        list[0] = list[1];
        list[1] = 0;
        again = true;
        break;
    }
    // This wheel leaves at the end of the frame; its tag goes to the next one at once.
    setTag(-1);
    setVisible(false);
    runAction(engine::RemoveSelf::create());
    if (!pDuelLayer)
        return;
    if (again) {
        if (RouletteLayer* wheel = RouletteLayer::create(next, pDuelLayer)) {
            wheel->setPosition(0, 0);
            pDuelLayer->addChild(wheel, CLPvpingLayer::kRouletteZOrder, CLPvpingLayer::kRouletteTag);
            return;
        }
    }
    pDuelLayer->EndPvping(scenes()->getvNetData());
}
