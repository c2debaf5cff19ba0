/*
 * Looks an item up in the catalogue, settles its kind, then stacks a background, the item's
 * picture and, for question cards, a row of stars. Everything up to the background must succeed or
 * the creation fails; a missing picture or star after that only leaves a plainer card. Each layer
 * hangs on the one below it, so the stars move with the picture and the picture with the
 * background.
 */
#include "Common/CardSprite.h"

#include "Common/RefUnits.h"
#include "data/JsonDataManager.h"

#include "engine/Log.h"

namespace {

const char* backgroundFor(CardSprite::Kind kind)
{
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // newly added kind that has no background here.
    switch (kind) {
    case CardSprite::kQuestionCard: return "Image/BackPack/CardBackground.png";
    case CardSprite::kProp: return "Image/BackPack/PropsBackground.png";
    case CardSprite::kRole: return "Image/BackPack/RoleBackground.png";
    case CardSprite::kCurrency: return "Image/BackPack/CurrencyBackground.png";
    case CardSprite::kNone: break;
    }
    // Reached for kNone only among the named kinds; init turns that kind away before it asks for a
    // background, so no null path goes to Sprite::create.
    return nullptr;
}

// Picture names come from the data files; a name must stay a plain file name in its folder.
bool isPlainName(const std::string& name)
{
    // The caller adds the folder and the extension, so "coin" becomes Image/BackPack/coin.png. Two
    // dots are refused anywhere in the name, even inside "a..b".
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

} // namespace

CardSprite* CardSprite::create(int itemNo)
{
    auto* card = new CardSprite();
    return engine::finishCreate(card, card->init(itemNo));
}

CardSprite::Kind CardSprite::kindOf(int artType, int itemNo)
{
    if (artType == kQuestionCard || artType == kProp || artType == kRole)
        return static_cast<Kind>(artType);
    if (itemNo >= kFirstCurrencyNo && itemNo <= kLastCurrencyNo)
        return kCurrency;
    return kNone;
}

bool CardSprite::init(int itemNo)
{
    if (!Layer::init())
        return false;
    const CardJueseDaoju* item = JsonDataManager::shardJDManager()->GetArticleFromNo(itemNo);
    if (!item) {
        engine::logWarning("CardSprite: item %d is not in the catalogue", itemNo);
        return false;
    }
    m_kind = kindOf(item->getnArtType(), itemNo);
    if (m_kind == kNone) {
        engine::logWarning("CardSprite: item %d of type %d has no card", itemNo, item->getnArtType());
        return false;
    }
    m_background = engine::Sprite::create(backgroundFor(m_kind));
    if (!m_background)
        return false;
    m_background->setPosition(0, 0);
    addChild(m_background, 0, kBackgroundTag);
    setContentSize(m_background->getContentSize());

    // Cards and props are drawn by their class picture, roles and currencies by their identifier.
    const bool byClass = m_kind == kQuestionCard || m_kind == kProp;
    const std::string& name = byClass ? item->getsArt_Class() : item->getsArtID();
    // The card is kept here with its background alone, so getPicture answers null although
    // creation succeeded.
    if (!isPlainName(name)) {
        engine::logWarning("CardSprite: item %d has no usable picture name \"%s\"", itemNo, name.c_str());
        return true;
    }
    m_picture = engine::Sprite::create("Image/BackPack/" + name + ".png");
    if (!m_picture)
        return true; // the background alone still says what kind of item it is
    // Child positions count from the background's lower left corner, so half its size is its
    // centre. Roles use a fixed spot instead of the centre.
    const engine::Size bg = m_background->getContentSize();
    if (m_kind == kRole)
        m_picture->setPosition(refUnits(110), refUnits(105));
    else
        m_picture->setPosition(bg.width / 2, bg.height / 2);
    m_background->addChild(m_picture);

    if (m_kind == kQuestionCard) {
        const engine::Size ps = m_picture->getContentSize();
        // A level of zero or below draws no stars, because the loop then never runs.
        int stars = item->getnArtClassValue();
        if (stars > kMaxStars) {
            engine::logWarning("CardSprite: item %d claims %d stars; showing %d", itemNo, stars, kMaxStars);
            stars = kMaxStars;
        }
        for (int k = 1; k <= stars; ++k) {
            engine::Sprite* star = engine::Sprite::create("Image/BackPack/C_card_star.png");
            // All stars use the same picture, so when one cannot be made the rest are not tried.
            if (!star)
                break;
            // Star k is centred (2k - 1) half-widths along the row: with w = 20 the offsets are
            // 10, 30 and 50, so neighbours touch without overlapping.
            const float w = star->getContentSize().width;
            star->setPosition(refUnits(50) + w * 0.5f * static_cast<float>(2 * k - 1), ps.height - refUnits(55));
            m_picture->addChild(star);
        }
    }
    return true;
}
