/*
 * Looks up a page's paragraph by its number and lays it, wrapped and centred, over the page
 * picture. The label becomes a child of the picture, so it moves along when the page slides.
 */
#include "app/WeltanschauungStory.h"

#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"

#include "engine/LabelTTF.h"

#include <string>

namespace WeltanschauungStory {

std::string keyOf(int page)
{
    return "WorldPage" + std::to_string(page);
}

void addTo(engine::Sprite* pageSprite, int page)
{
    if (!pageSprite)
        return;
    const std::string story = CLChangeString::sharedChangeString()->GetChangeString(keyOf(page));
    if (story.empty() || story == CLChangeString::kNotFound)
        return;
    const engine::Size size = pageSprite->getContentSize();
    // The box is cut from the picture's own size: a picture of 1000 by 1500 gives a text box of
    // 800 by 300.
    engine::LabelTTF* label = engine::LabelTTF::create(story, "Arial", refUnits(kFontSize),
                                                       engine::Size(size.width * kWidth, size.height * kHeight),
                                                       engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (!label)
        return;
    // The ink brown of the game's outlines, on the cream paper band.
    label->setColor(engine::Color3B(77, 43, 20));
    // With a height share of 0.20 around 0.69, the text lies between 0.59 and 0.79 of the page
    // height.
    label->setPosition(size.width / 2, size.height * kCentreY);
    pageSprite->addChild(label, 1, kStoryTag);
}

} // namespace WeltanschauungStory
