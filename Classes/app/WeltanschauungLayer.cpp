/*
 * Plays the introduction as pages that slide in from the right, one per touch. The counter lives
 * in the scene manager: -1 means no introduction runs; between slides the page shown is the
 * counter minus 2 and the waiting page the counter minus 1. SetNextPage starts the slides and adds
 * a further page, playMove moves m_current and m_next on, and playMove2 drops pages that have slid
 * out. m_canAdvance is false during the first fade and each slide, so a touch then turns nothing.
 * Timelock ends the run and Timelock2 removes the layer.
 */
#include "app/WeltanschauungLayer.h"

#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "app/WeltanschauungStory.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

constexpr int kLastPage = 6; // pages 0 ... 6 are shown

} // namespace

WeltanschauungLayer* WeltanschauungLayer::create()
{
    auto* layer = new WeltanschauungLayer();
    return engine::finishCreate(layer, layer->init());
}

std::string WeltanschauungLayer::pageFileName(int page, double aspectRatio)
{
    // Page 3 is world_15_3.jpg on a screen at or below the ratio limit and world_3.jpg above it.
    const char* prefix = aspectRatio <= kShortScreenRatio ? "world_15_" : "world_";
    return prefix + std::to_string(page) + ".jpg";
}

engine::Sprite* WeltanschauungLayer::getPage(int slot) const
{
    if (slot < 0 || slot >= kPageSlots)
        return nullptr;
    return m_pages[static_cast<size_t>(slot)];
}

engine::Sprite* WeltanschauungLayer::addPage(int page, const engine::Vec2& percent)
{
    // The page number is also the slot in m_pages, so this bound keeps the write below inside the
    // array.
    if (page < 0 || page >= kPageSlots)
        return nullptr;
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    engine::Sprite* sprite = engine::Sprite::create(pageFileName(page, manager->getdAspectRatio()));
    if (!sprite)
        return nullptr;
    sprite->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), percent.x, percent.y));
    WeltanschauungStory::addTo(sprite, page);
    addChild(sprite, kPageZOrder);
    m_pages[static_cast<size_t>(page)] = sprite;
    return sprite;
}

bool WeltanschauungLayer::init()
{
    if (!engine::Layer::init())
        return false;
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // m_showing stays false and touches are not enabled, so such a layer does nothing, yet init
    // still succeeds.
    if (manager->getnWorldPage() != -1)
        return true; // an introduction already runs: this one shows nothing
    m_showing = true;

    // 1. The black backdrop.
    manager->setnWorldPage(0);
    if (engine::Sprite* backdrop = engine::Sprite::create("world_0.jpg")) {
        backdrop->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), 50, 50));
        backdrop->setColor(engine::Color3B(0, 0, 0));
        addChild(backdrop);
    }
    // 2. Page 0 in the middle, page 1 waiting at the right.
    manager->setnWorldPage(1);
    m_current = addPage(0, engine::Vec2(50, 50));
    manager->setnWorldPage(2);
    m_next = addPage(1, engine::Vec2(150, 50));

    // 3. The first page fades in before touches turn pages.
    m_canAdvance = false;
    if (m_current) {
        m_current->setOpacity(0);
        m_current->runAction(engine::Sequence::create(engine::FadeIn::create(kPageFadeIn),
                                                      engine::CallFunc::create([this]() { m_canAdvance = true; })));
    } else {
        m_canAdvance = true;
    }

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool WeltanschauungLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    if (m_showing && m_canAdvance)
        SetNextPage();
    return true;
}

void WeltanschauungLayer::SetNextPage()
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // The touch on the last page (page 6, counter at 8) ends the introduction.
    if (manager->getnWorldPage() >= kLastPageCount || !m_next) {
        // m_next is also null when the next picture was missing, so a gap ends the introduction.
        Timelock();
        return;
    }
    // On the first turn the counter goes from 2 to 3, page 1 slides in and page 2 is added. When
    // it reaches 8, following is 7, past the last page, and none is added.
    const int counter = manager->getnWorldPage() + 1;
    manager->setnWorldPage(counter);

    const engine::Size window = engine::Director::getInstance().getWinSize();
    if (m_current)
        m_current->runAction(engine::Sequence::create(
            engine::MoveTo::create(kSlideSeconds, engine::Vec2(-window.width / 2, window.height / 2)),
            engine::CallFunc::create(this, &WeltanschauungLayer::playMove2)));
    m_next->runAction(
        engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(window.width / 2, window.height / 2)),
                                 engine::CallFunc::create(this, &WeltanschauungLayer::playMove)));
    // Meanwhile the page after the next one waits at the right.
    const int following = counter - 1;
    if (following <= kLastPage)
        addPage(following, engine::Vec2(150, 50));
    m_canAdvance = false;
}

void WeltanschauungLayer::playMove()
{
    const int following = CLSceneManager::sharedSceneManager()->getnWorldPage() - 1;
    m_current = m_next;
    m_next = following <= kLastPage ? getPage(following) : nullptr;
    m_canAdvance = true;
}

void WeltanschauungLayer::playMove2()
{
    // The page that slid out to the left is not needed any more.
    for (engine::Sprite*& page : m_pages) {
        // If this runs before playMove, the page just gone is still m_current and is kept; the
        // scan of every slot on a later turn removes it. Waiting pages have a positive x.
        if (page && page != m_current && page != m_next && page->getPositionX() < 0) {
            page->removeFromParentAndCleanup(true);
            page = nullptr;
        }
    }
}

void WeltanschauungLayer::Timelock()
{
    if (!m_showing)
        return;
    // From here until Timelock2 the layer still claims touches but no longer acts on them.
    m_showing = false;
    m_canAdvance = false;
    if (auto* game = dynamic_cast<CLRealGameLayer*>(getParent())) {
        game->PlayEgg(true);
        game->scheduleOnce(&CLRealGameLayer::playanima, kEndDelay);
    } else {
        // Without a game layer as parent the counter goes back to -1 here, which init needs before
        // another introduction can run.
        CLSceneManager::sharedSceneManager()->setnWorldPage(-1);
    }
    scheduleOnce(&WeltanschauungLayer::Timelock2, kEndDelay);
}

void WeltanschauungLayer::Timelock2(float /*dt*/)
{
    removeFromParentAndCleanup(true);
}
