// Describes a node tree as JSON for scripted runs and tests: per node its kind (the class name),
// tag, name, z-order, local position, world bounding box, anchor, scale, visibility, opacity, the
// texture path of a sprite, the text of a label, and its children in drawing order.
// Stateless; frame-loop only (it reads live nodes).
#pragma once

#include <json/value.h>

#include <string>

namespace engine {
class Node;
}

class NodeDump {
public:
    static Json::Value describe(const engine::Node& node);
    // The class name of a node without namespaces ("Sprite", "CLMainSceneLayer").
    static std::string kindOf(const engine::Node& node);
    // Writes the tree as indented JSON; false when the file cannot be written.
    [[nodiscard]] static bool writeFile(const engine::Node& root, const std::string& path);
};
