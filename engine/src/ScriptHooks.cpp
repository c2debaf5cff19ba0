/*
 * Returns the node an installed provider supplies, or the director's running scene without one,
 * and asks it for its kind.
 */
#include "engine/ScriptHooks.h"

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

namespace {

std::function<Node*()>& provider()
{
    static std::function<Node*()> current;
    return current;
}

} // namespace

void ScriptHooks::setSceneLayerProvider(std::function<Node*()> newProvider)
{
    provider() = std::move(newProvider);
}

Node* ScriptHooks::sceneLayer()
{
    if (provider())
        return provider()();
    return Director::getInstance().getRunningScene();
}

std::optional<int> ScriptHooks::sceneKind()
{
    // The cast gives null for a null node too, so having no scene also yields no value.
    const auto* source = dynamic_cast<const SceneKindSource*>(sceneLayer());
    if (!source)
        return std::nullopt;
    return source->reportSceneKind();
}

} // namespace engine
