#include "pve/CLPveGuide.h"

#include "city/NoviceGuidelinesLayer.h"

#include "engine/Log.h"
#include "engine/Node.h"

#include <vector>

namespace {

CLPveGuide::ShowFun& showFun()
{
    static CLPveGuide::ShowFun fun;
    return fun;
}

CLPveGuide::RemoveFun& removeFun()
{
    static CLPveGuide::RemoveFun fun;
    return fun;
}

} // namespace

void CLPveGuide::setHooks(ShowFun show, RemoveFun remove)
{
    showFun() = std::move(show);
    removeFun() = std::move(remove);
}

void CLPveGuide::Show(engine::Node* target, float handScale, const std::string& key)
{
    if (showFun()) {
        showFun()(target, handScale, key);
        return;
    }
    // The novice guidance layers; a hand scale of 100 points at the remembered UI widget.
    if (handScale >= 100)
        NoviceGuidelinesLayer::setGuideWidget(target);
    NoviceGuidelinesLayer::SetNoviceGuidelines(target, handScale, key, handScale >= 100);
}

void CLPveGuide::Remove(engine::Node* target)
{
    if (removeFun()) {
        removeFun()(target);
        return;
    }
    if (!target)
        return;
    std::vector<engine::Node*> guides;
    for (engine::Node* child : target->getChildren())
        if (dynamic_cast<NoviceGuidelinesLayer*>(child))
            guides.push_back(child);
    for (engine::Node* guide : guides)
        guide->removeFromParent();
}
