#include "Common/CLUIHost.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace {

// Until the app shell registers its parent node, tips and dialogs go to the running scene and
// effects play at the engine's volume.
class BuiltInHost : public CLUIHost {
public:
    engine::Node* getParentNode() override { return engine::Director::getInstance().getRunningScene(); }
    void playEffect(const std::string& file) override { engine::AudioEngine::getInstance().playEffect(file); }
    bool startLoadingTick(float /*interval*/) override { return false; }
    void endLoadingTick() override {}
    void advImagesLoaded() override {}
};

CLUIHost* g_installed = nullptr; // not owned

} // namespace

CLUIHost* CLUIHost::sharedUIHost()
{
    static BuiltInHost builtIn;
    return g_installed ? g_installed : &builtIn;
}

void CLUIHost::setSharedUIHost(CLUIHost* host)
{
    g_installed = host;
}
