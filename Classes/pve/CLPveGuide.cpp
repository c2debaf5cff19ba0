#include "pve/CLPveGuide.h"

#include "engine/Log.h"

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
    if (!showFun()) {
        engine::logInfo("stage: guidance \"%s\" asked for, but no guidance layer is installed", key.c_str());
        return;
    }
    showFun()(target, handScale, key);
}

void CLPveGuide::Remove(engine::Node* target)
{
    if (removeFun())
        removeFun()(target);
}
