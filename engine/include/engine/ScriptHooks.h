// What scripted runs and tests need to know of the game without depending on it: the node that
// script paths start from (the game's running scene layer) and the scene kind that layer reports.
//
// A scene layer reports its kind by implementing SceneKindSource; the game registers the provider of
// its running scene layer once at start-up. Without a provider, paths start at the director's
// running scene. Frame-loop only.
#pragma once

#include <functional>
#include <optional>

namespace engine {

class Node;

// Implemented by scene layers that have a kind (login, city, shelves, stage, duel, ...).
class SceneKindSource {
public:
    virtual ~SceneKindSource() = default;
    virtual int reportSceneKind() const = 0;
};

class ScriptHooks {
public:
    // The game's running scene layer, or null when it has none yet. An empty function unregisters.
    static void setSceneLayerProvider(std::function<Node*()> provider);
    // The registered provider's layer, else the director's running scene (may be null).
    static Node* sceneLayer();
    // The kind reported by the scene layer; nothing when there is no layer or it reports no kind.
    static std::optional<int> sceneKind();
};

} // namespace engine
