/*
 * Builds the role-skill overlay as one animated sprite that carries the picture and the two
 * sliding texts as children, so removing that sprite by its tag takes everything away. Only the
 * animation is required: a missing record or picture just leaves its part out, and the result is
 * still true.
 */
#include "app/RoleSkillShow.h"

#include "app/CLAnimationManager.h"
#include "app/CLSoundManager.h"
#include "Common/RefUnits.h"
#include "data/CardJueseDaoju.h"
#include "data/JsonDataManager.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInterval.h"
#include "engine/Animate.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <string>

bool ShowRoleSkill(engine::Node* parent, int tag, int role, float frameDelay, const engine::Vec2& centre, const char* owner)
{
    CLSoundManager::sharedSoundManager()->PlayEffectSound("Sound/SI_RoleSkillSound" + std::to_string(role) + ".wav");
    // Removed before the animation is looked up, so a failed call leaves no old overlay behind
    // either.
    if (parent->getChildByTag(tag))
        parent->removeChildByTag(tag, true);
    CLAnimationManager* animations = CLAnimationManager::sharedAnimationManager();
    engine::Animation* animation = animations->animationWithName("RoleSkill", frameDelay);
    engine::Sprite* show = animations->spriteWithAnimation(animation);
    if (!show) {
        engine::logWarning("%s: the role-skill animation is missing", owner);
        return false;
    }
    show->setPosition(centre);
    parent->addChild(show, 10, tag);
    show->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    const engine::Size s = show->getContentSize();
    if (const CardJueseDaoju* record = JsonDataManager::shardJDManager()->GetArticleFromNo(role)) {
        if (engine::Sprite* picture = engine::Sprite::create("Image/BackPack/" + record->getsArtID() + ".png")) {
            picture->setScale(1.4f);
            picture->setPosition(0.44f * s.width, 0.5f * s.height);
            show->addChild(picture, 1);
        }
    }
    // Stays 0 when the name picture is missing; the onset text then ends at x 0.
    float nameWidth = 0;
    if (engine::Sprite* name = engine::Sprite::create("Image/BackPack/SkillName" + std::to_string(role) + ".png")) {
        nameWidth = name->getContentSize().width;
        name->setPosition(-nameWidth / 2, 0.32f * s.height);
        // With an overlay 600 wide and a name 200 wide, the centre goes from x -100, fully left of
        // the overlay, to 500, where the right edges meet.
        name->runAction(engine::MoveTo::create(0.6f, engine::Vec2(s.width - nameWidth / 2, 0.32f * s.height)));
        show->addChild(name, 2);
    }
    if (engine::Sprite* onset = engine::Sprite::create("Image/BackPack/SkillOnset.png")) {
        onset->setPosition(refUnits(640) + nameWidth / 2, 0.85f * s.height);
        onset->runAction(engine::MoveTo::create(0.6f, engine::Vec2(0.3f * nameWidth, 0.85f * s.height)));
        show->addChild(onset, 2);
    }
    return true;
}
