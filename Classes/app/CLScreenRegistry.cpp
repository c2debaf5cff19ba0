/*
 * Keeps two maps from a kind to a factory function, one for scenes and one for panels, and runs
 * the matching factory on request. Registration has to come before the create call, since the
 * lookup happens at that moment and nothing that was made is kept here.
 */
#include "app/CLScreenRegistry.h"

#include "engine/Log.h"
#include "engine/Node.h"

CLScreenRegistry* CLScreenRegistry::sharedScreenRegistry()
{
    static CLScreenRegistry* instance = new CLScreenRegistry();
    return instance;
}

void CLScreenRegistry::registerScene(int kind, SceneMaker maker)
{
    // An empty maker removes the kind, so a stored std::function can always be called; calling an
    // empty one in createScene would throw std::bad_function_call.
    if (maker)
        m_scenes[kind] = std::move(maker);
    else
        m_scenes.erase(kind);
}

void CLScreenRegistry::registerPanel(CLPanel_Kind kind, PanelMaker maker)
{
    if (maker)
        m_panels[kind] = std::move(maker);
    else
        m_panels.erase(kind);
}

CLSceneLayer* CLScreenRegistry::createScene(int kind, int variant) const
{
    const auto it = m_scenes.find(kind);
    if (it == m_scenes.end()) {
        engine::logInfo("screens: a scene of kind %d is asked for, but this build has none", kind);
        return nullptr;
    }
    CLSceneLayer* scene = it->second(variant);
    if (!scene)
        engine::logError("screens: the scene of kind %d could not be made", kind);
    return scene;
}

engine::Node* CLScreenRegistry::createPanel(CLPanel_Kind kind, int arg) const
{
    const auto it = m_panels.find(kind);
    if (it == m_panels.end()) {
        engine::logInfo("screens: panel %d is asked for, but this build has none", static_cast<int>(kind));
        return nullptr;
    }
    engine::Node* panel = it->second(arg);
    if (!panel)
        engine::logError("screens: panel %d could not be made", static_cast<int>(kind));
    return panel;
}

void CLScreenRegistry::clear()
{
    m_scenes.clear();
    m_panels.clear();
}
