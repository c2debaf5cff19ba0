/*
 * Turns a node and everything below it into nested JSON and can write the result to a file.
 * describe builds one object for a node and calls itself for the children, so the JSON has the
 * shape of the tree. It only reads the nodes, and a hidden node is described like a visible one.
 */
#include "NodeDump.h"

#include "engine/FileUtils.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/Node.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include <json/json.h>

#include <cxxabi.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <typeinfo>

namespace {

Json::Value point(float x, float y)
{
    Json::Value p(Json::objectValue);
    p["x"] = x;
    p["y"] = y;
    return p;
}

// Texture paths are full paths; a dump names them as the game does, from the resource folder.
std::string resourceName(const std::string& path)
{
    // The closing slash keeps a root "/game/res" from matching "/game/resources/a.png";
    // "/game/res/ui/a.png" becomes "ui/a.png", and a path outside the root stays whole.
    std::string root = engine::FileUtils::getInstance().getResourceRoot();
    if (!root.empty() && root.back() != '/')
        root += '/';
    return !root.empty() && path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
}

} // namespace

std::string NodeDump::kindOf(const engine::Node& node)
{
    // typeid on the reference gives the class of the actual object, not engine::Node.
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, so it must go back through free, not delete. When
    // it fails, the mangled name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const size_t colons = name.rfind("::");
    // "engine::Sprite" has its last "::" at 6, so the name starts at 8 and gives "Sprite".
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

Json::Value NodeDump::describe(const engine::Node& node)
{
    Json::Value out(Json::objectValue);
    out["kind"] = kindOf(node);
    out["tag"] = node.getTag();
    out["name"] = node.getName();
    out["z"] = node.getLocalZOrder();
    out["position"] = point(node.getPositionX(), node.getPositionY());
    // The content rectangle in world space (the axis-aligned box of a turned node).
    const engine::Size size = node.getContentSize();
    const engine::Rect world = node.getNodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
    Json::Value box(Json::objectValue);
    box["x"] = world.origin.x;
    box["y"] = world.origin.y;
    box["width"] = world.size.width;
    box["height"] = world.size.height;
    out["worldBox"] = box;
    out["anchor"] = point(node.getAnchorPoint().x, node.getAnchorPoint().y);
    Json::Value scale(Json::objectValue);
    scale["x"] = node.getScaleX();
    scale["y"] = node.getScaleY();
    out["scale"] = scale;
    out["visible"] = node.isVisible();
    out["opacity"] = node.getOpacity();
    // What a sprite shows and what a label says.
    const engine::Texture2D* texture = nullptr;
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node))
        texture = sprite->getTexture();
    else if (const auto* panel = dynamic_cast<const engine::Scale9Sprite*>(&node))
        texture = panel->getTexture();
    // A LabelTTF gets no "texture" even when a cast above finds one for it; its "text" is written
    // instead. Without a texture the member is missing, not null.
    if (texture && !dynamic_cast<const engine::LabelTTF*>(&node))
        out["texture"] = resourceName(texture->getPath());
    if (const auto* label = dynamic_cast<const engine::LabelTTF*>(&node))
        out["text"] = label->getString();
    else if (const auto* bitmapLabel = dynamic_cast<const engine::LabelBMFont*>(&node))
        out["text"] = bitmapLabel->getString();
    // Created as an array so that a node without children gives [] and not null.
    Json::Value children(Json::arrayValue);
    for (const engine::Node* child : node.getChildren())
        children.append(describe(*child));
    out["children"] = children;
    return out;
}

bool NodeDump::writeFile(const engine::Node& root, const std::string& path)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    builder["emitUTF8"] = true;
    // When the file cannot be opened, the write does nothing and the stream's state gives false at
    // the end.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Json::writeString(builder, describe(root)) << "\n";
    return static_cast<bool>(out);
}
