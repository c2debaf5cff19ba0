#include "pve/CLAnswerFeedback.h"

#include "app/CLSoundManager.h"
#include "Common/RefUnits.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/MenuItemSprite.h"

#include <cmath>

namespace {

// Opaque, so that the strips of the rounded shape may overlap without seams; the button's text and
// letter lie above the tint and stay readable.
constexpr engine::Color4B kRightTint(64, 196, 96, 255);
constexpr engine::Color4B kWrongTint(226, 72, 66, 255);
// The tint keeps clear of the picture's rounded corners and outline.
constexpr float kInset = 0.05f;
// The tint's corner radius as a part of its height, and the strips that draw each corner.
constexpr float kCorner = 0.25f;
constexpr int kCornerStrips = 6;

bool validPlace(int place)
{
    return place >= 0 && place < 4;
}

} // namespace

std::array<CLAnswerMark, 4> CLAnswerFeedback::MarksFor(int tapped, int right)
{
    std::array<CLAnswerMark, 4> marks{};
    marks.fill(CLAnswerMark::None);
    if (!validPlace(tapped) || !validPlace(right))
        return marks;
    marks[static_cast<size_t>(right)] = CLAnswerMark::Right;
    if (tapped != right)
        marks[static_cast<size_t>(tapped)] = CLAnswerMark::Wrong;
    return marks;
}

void CLAnswerFeedback::Show(const Buttons& buttons, int tapped, int right)
{
    Clear(buttons);
    const std::array<CLAnswerMark, 4> marks = MarksFor(tapped, right);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] && marks[i] != CLAnswerMark::None)
            AddMark(buttons[i], marks[i]);
    }
    if (validPlace(tapped) && validPlace(right))
        CLSoundManager::sharedSoundManager()->PlayEffectSound(tapped == right ? kRightSound : kWrongSound);
}

void CLAnswerFeedback::ShowJudgement(engine::Node* board, bool right)
{
    if (!board)
        return;
    while (board->getChildByTag(kJudgementTag))
        board->removeChildByTag(kJudgementTag, true);
    const engine::Size size = board->getContentSize();
    engine::LabelTTF* sign = engine::LabelTTF::create(right ? "\u2714" : "\u2718", "Arial Bold", refUnits(110));
    sign->setColor(right ? engine::Color3B(kRightTint.r, kRightTint.g, kRightTint.b)
                         : engine::Color3B(kWrongTint.r, kWrongTint.g, kWrongTint.b));
    sign->setName(right ? kRightName : kWrongName);
    sign->setPosition(size.width * 0.88f, size.height * 0.2f);
    sign->setScale(1.4f);
    board->addChild(sign, 8, kJudgementTag);
    sign->runAction(engine::Sequence::create(engine::ScaleTo::create(0.12f, 1.0f), engine::DelayTime::create(0.18f),
                                             engine::FadeOut::create(kShowSeconds - 0.3f), engine::RemoveSelf::create()));
}

void CLAnswerFeedback::Clear(const Buttons& buttons)
{
    for (engine::MenuItemSprite* button : buttons) {
        while (button && button->getChildByTag(kMarkTag))
            button->removeChildByTag(kMarkTag, true);
    }
}

CLAnswerMark CLAnswerFeedback::MarkOn(const engine::Node* button)
{
    const engine::Node* mark = button ? button->getChildByTag(kMarkTag) : nullptr;
    if (!mark)
        return CLAnswerMark::None;
    return mark->getName() == kRightName ? CLAnswerMark::Right : CLAnswerMark::Wrong;
}

void CLAnswerFeedback::AddMark(engine::MenuItemSprite* button, CLAnswerMark mark)
{
    const bool right = mark == CLAnswerMark::Right;
    const engine::Size size = button->getContentSize();

    // 1. A holder the size of the button, above its picture and below its text (z 0, added last).
    engine::Node* holder = engine::Node::create();
    holder->setContentSize(size);
    holder->setName(right ? kRightName : kWrongName);

    // 2. The tint, a rounded rectangle like the picture: a middle band, and above and below it thin
    //    strips that step inwards along a quarter circle at each corner.
    const engine::Color4B colour = right ? kRightTint : kWrongTint;
    const float left = size.width * kInset;
    const float bottom = size.height * kInset;
    const float width = size.width - 2 * left;
    const float height = size.height - 2 * bottom;
    const float radius = height * kCorner;
    auto band = [&](float x, float y, float w, float h) {
        engine::LayerColor* tint = engine::LayerColor::create(colour, w, h);
        tint->setPosition(x, y);
        holder->addChild(tint, 0);
    };
    // Each strip reaches one unit into its neighbour, which leaves no gap between them on any frame.
    const float overlap = 1;
    band(left, bottom + radius - overlap, width, height - 2 * radius + 2 * overlap);
    const float strip = radius / kCornerStrips;
    for (int i = 0; i < kCornerStrips; ++i) {
        const float fromCentre = radius - (i + 0.5f) * strip; // the strip's middle, measured from the arc's centre
        const float inset = radius - std::sqrt(radius * radius - fromCentre * fromCentre);
        band(left + inset, bottom + i * strip, width - 2 * inset, strip + overlap);                          // below
        band(left + inset, bottom + height - (i + 1) * strip - overlap, width - 2 * inset, strip + overlap); // above
    }

    // 3. The sign at the right end, clear of the centred text.
    engine::LabelTTF* sign = engine::LabelTTF::create(right ? "\u2714" : "\u2718", "Arial Bold", refUnits(48));
    sign->setColor(engine::Color3B(255, 255, 255));
    sign->setPosition(size.width * 0.86f, size.height * 0.66f);
    holder->addChild(sign, 1);

    button->addChild(holder, 0, kMarkTag);
    // 4. Gone by itself after a moment; the next question may take it sooner.
    holder->runAction(engine::Sequence::create(engine::DelayTime::create(kShowSeconds), engine::RemoveSelf::create()));
}
