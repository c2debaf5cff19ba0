// The picture card of one item of the card, prop and role catalogue (the article table, keyed by
// item number): a background by the item's kind with the item's picture on it. Question cards
// (type 1) also show one star per difficulty level; currencies (item numbers 60 to 67, whatever
// their type) use the currency background. An item of any other kind, or one missing from the
// catalogue, makes no card. The card's origin is the centre of its background. Frame-loop only.
#pragma once

#include "engine/Layer.h"
#include "engine/Sprite.h"

#include <string>

class CardSprite : public engine::Layer {
public:
    static constexpr int kBackgroundTag = 10;
    static constexpr int kFirstCurrencyNo = 60;
    static constexpr int kLastCurrencyNo = 67;
    // A bound on the stars drawn, against a broken difficulty in a downloaded catalogue.
    static constexpr int kMaxStars = 10;

    enum Kind { kNone = 0, kQuestionCard = 1, kProp = 2, kRole = 3, kCurrency = 4 };

    // Null when the item is unknown or of no card kind, or its background is missing.
    static CardSprite* create(int itemNo);
    bool init(int itemNo);

    // The kind a catalogue record of this type and number is drawn as.
    static Kind kindOf(int artType, int itemNo);

    Kind getKind() const { return m_kind; }
    engine::Sprite* getBackground() const { return m_background; }
    engine::Sprite* getPicture() const { return m_picture; } // null when the picture is missing

protected:
    CardSprite() = default;
    using engine::Layer::init;

private:
    Kind m_kind = kNone;
    engine::Sprite* m_background = nullptr; // not owned: a child
    engine::Sprite* m_picture = nullptr;    // not owned: a child of the background
};
