/*
 * Puts novice guidance on a node and takes it off again, finding the guidance layers by their type
 * among the node's direct children.
 */
#include "pve/CLPveGuide.h"

#include "app/NoviceGuidelinesLayer.h"

#include "engine/Log.h"
#include "engine/Node.h"

#include <vector>

void CLPveGuide::Show(engine::Node* target, float handScale, const std::string& key)
{
    // The novice guidance layers; a hand scale of 100 points at the remembered UI widget.
    if (handScale >= 100)
        NoviceGuidelinesLayer::setGuideWidget(target);
    NoviceGuidelinesLayer::SetNoviceGuidelines(target, handScale, key, handScale >= 100);
}

void CLPveGuide::Remove(engine::Node* target)
{
    if (!target)
        return;
    // Collected first, because removeFromParent changes the child list that the loop above it is
    // walking.
    std::vector<engine::Node*> guides;
    for (engine::Node* child : target->getChildren())
        if (dynamic_cast<NoviceGuidelinesLayer*>(child))
            guides.push_back(child);
    for (engine::Node* guide : guides)
        guide->removeFromParent();
}
