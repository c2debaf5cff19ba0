/*
 * Turns a JSON layout into a tree of widgets. widgetFromJsonFile finds and reads the file,
 * widgetFromJsonText parses the text and checks its kind, and Reader then builds the tree depth
 * first, each parent before its children. A bad value inside the tree costs a fallback, mostly
 * with a warning, rather than the whole layout; a failed parse, a wrong kind or a root that yields
 * no widget gives null and a reason. The design size passes between the two entry points through
 * one unlocked static, so loads must not run concurrently.
 */
#include "engine/GUIReader.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UIWidgets.h"
#include "JsonText.h"

#include <json/json.h>

#include <cmath>
#include <memory>

namespace engine::ui {

namespace {

constexpr size_t kMaxLayoutFileBytes = 16u * 1024u * 1024u;
// Carries the design size from widgetFromJsonText, whose result is only the widget, to
// widgetFromJsonFile. It is written once the JSON and kind checks have passed.
Size s_lastDesignSize;

// State for building one layout. The widget count has to start at 0 for each layout, because build
// measures the whole tree against it; the source name serves the warnings.
struct Reader {
    std::string source;
    size_t widgets = 0;

    // An absent key and an explicit null both give the fallback quietly; a value of another kind,
    // or one beyond 10,000,000 either way, gives it with a warning. The value passed in must be a
    // JSON object, which the callers establish first.
    float number(const Json::Value& json, const char* key, float fallback, const std::string& where) const
    {
        const Json::Value& v = json[key];
        if (v.isNull())
            return fallback;
        if (!v.isNumeric() || !std::isfinite(v.asDouble()) || std::fabs(v.asDouble()) > 1e7) {
            logWarning("%s%s.%s is not a usable number; %g used", source.c_str(), where.c_str(), key, fallback);
            return fallback;
        }
        return static_cast<float>(v.asDouble());
    }

    // The range is tested before the fraction is dropped: with 0..100, 99.9 becomes 99 but 100.5
    // gives the fallback. Going through float loses no whole number, since number() stops at
    // 10,000,000 and a float is exact up to 16,777,216.
    int whole(const Json::Value& json, const char* key, int fallback, int lo, int hi, const std::string& where) const
    {
        const float value = number(json, key, static_cast<float>(fallback), where);
        if (value < lo || value > hi) {
            logWarning("%s%s.%s is out of range %d..%d; %d used", source.c_str(), where.c_str(), key, lo, hi, fallback);
            return fallback;
        }
        return static_cast<int>(value);
    }

    // A missing key and a value that is not a string both read as empty text, without a warning,
    // so callers test for emptiness where a setter should be skipped.
    std::string text(const Json::Value& json, const char* key) const
    {
        const Json::Value& v = json[key];
        return v.isString() ? v.asString() : std::string();
    }

    bool flag(const Json::Value& json, const char* key, bool fallback) const
    {
        const Json::Value& v = json[key];
        return v.isBool() ? v.asBool() : fallback;
    }

    // A wrong shape gives white with a warning, but a bad component is replaced on its own and
    // quietly: [300, 10.7, "x"] becomes 255, 10, 255.
    Color3B color(const Json::Value& json, const std::string& where) const
    {
        const Json::Value& v = json["color"];
        if (v.isNull())
            return Color3B::WHITE;
        if (!v.isArray() || v.size() != 3) {
            logWarning("%s%s.color is not [r, g, b]; white used", source.c_str(), where.c_str());
            return Color3B::WHITE;
        }
        uint8_t c[3];
        for (Json::ArrayIndex i = 0; i < 3; ++i) {
            const bool ok = v[i].isNumeric() && v[i].asDouble() >= 0 && v[i].asDouble() <= 255;
            c[i] = ok ? static_cast<uint8_t>(v[i].asDouble()) : 255;
        }
        return Color3B(c[0], c[1], c[2]);
    }

    // Creates the widget and applies what is specific to its type; build sets the properties
    // shared by all types. Images, buttons and bars take the layout's size only if both sides are
    // positive, while a panel takes it as it stands, 0 x 0 included.
    Widget* makeOfType(const Json::Value& json, const std::string& where) const
    {
        const std::string type = text(json, "type");
        const Size size(number(json, "width", 0, where), number(json, "height", 0, where));
        if (type == "ImageView") {
            ImageView* view = ImageView::create();
            view->loadTexture(text(json, "image"));
            if (size.width > 0 && size.height > 0)
                view->setContentSize(size);
            return view;
        }
        if (type == "Button") {
            Button* button = Button::create();
            if (size.width > 0 && size.height > 0)
                button->setContentSize(size);
            button->loadTextures(text(json, "image"), text(json, "pressedImage"), text(json, "disabledImage"));
            // Without a "text" key the font and font size are not applied either.
            if (json.isMember("text")) {
                button->setTitleText(text(json, "text"));
                button->setTitleFontSize(number(json, "fontSize", 24, where));
                if (!text(json, "font").empty())
                    button->setTitleFontName(text(json, "font"));
            }
            return button;
        }
        if (type == "Label") {
            Label* label = Label::create();
            if (!label)
                return nullptr;
            if (!text(json, "font").empty())
                label->setFontName(text(json, "font"));
            label->setFontSize(number(json, "fontSize", 24, where));
            label->setText(text(json, "text"));
            return label;
        }
        if (type == "LabelBMFont") {
            LabelBMFont* label = LabelBMFont::create();
            label->setText(text(json, "text"));
            if (!text(json, "fntFile").empty())
                label->setFntFile(text(json, "fntFile"));
            return label;
        }
        if (type == "LoadingBar") {
            LoadingBar* bar = LoadingBar::create();
            if (size.width > 0 && size.height > 0)
                bar->setContentSize(size);
            bar->loadTexture(text(json, "image"));
            bar->setPercent(whole(json, "percent", 100, 0, 100, where));
            return bar;
        }
        // A missing type arrives here as empty text and is warned about too. Building a Panel
        // keeps a parent for the children, so the subtree is not lost.
        if (type != "Panel")
            logWarning("%s%s: unknown widget type \"%s\"; built as a Panel", source.c_str(), where.c_str(),
                       type.c_str());
        Layout* panel = Layout::create();
        panel->setContentSize(size);
        if (!text(json, "image").empty())
            panel->setBackGroundImage(text(json, "image"));
        return panel;
    }

    Widget* build(const Json::Value& json, const std::string& where, int depth)
    {
        if (!json.isObject()) {
            logWarning("%s%s is not a widget object; skipped", source.c_str(), where.c_str());
            return nullptr;
        }
        // The root has depth 0, so depths 0 to kMaxDepth are built. The count spans the whole tree
        // and only grows: once it passes kMaxWidgets each further node is refused, while the
        // widgets already built stay.
        if (depth > GUIReader::kMaxDepth || ++widgets > GUIReader::kMaxWidgets) {
            logWarning("%s%s: the layout is too deep or too big; the rest is skipped", source.c_str(), where.c_str());
            return nullptr;
        }
        Widget* widget = makeOfType(json, where);
        if (!widget)
            return nullptr;
        widget->setName(text(json, "name"));
        // number() has already turned away magnitudes above 10,000,000, so that is the effective
        // limit for a tag, and a larger one becomes kInvalidTag.
        widget->setTag(whole(json, "tag", Node::kInvalidTag, -2147483647, 2147483647, where));
        widget->setLocalZOrder(whole(json, "zOrder", 0, -1000000, 1000000, where));
        widget->setAnchorPoint(Vec2(number(json, "anchorX", 0.5f, where), number(json, "anchorY", 0.5f, where)));
        widget->setPosition(number(json, "x", 0, where), number(json, "y", 0, where));
        widget->setVisible(flag(json, "visible", true));
        widget->setOpacity(static_cast<uint8_t>(whole(json, "opacity", 255, 0, 255, where)));
        if (json.isMember("color"))
            widget->setColor(color(json, where));
        // Buttons take touches unless the layout says otherwise; other types do so only on
        // request.
        const bool isButton = text(json, "type") == "Button";
        widget->setTouchEnabled(flag(json, "touchEnabled", isButton));

        const Json::Value& children = json["children"];
        if (!children.isNull() && !children.isArray())
            logWarning("%s%s.children is not a list; ignored", source.c_str(), where.c_str());
        if (children.isArray()) {
            for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
                // The path grows with the recursion, as in ".root.children[2].children[0]", so a
                // warning points at the exact node. A null child is left out and its siblings are
                // still built.
                Widget* child = build(children[i], where + ".children[" + std::to_string(i) + "]", depth + 1);
                if (child)
                    widget->addChild(child, child->getLocalZOrder());
            }
        }
        return widget;
    }
};

} // namespace

GUIReader& GUIReader::getInstance()
{
    static GUIReader reader;
    return reader;
}

Widget* GUIReader::widgetFromJsonText(const std::string& text, const std::string& source, std::string& error)
{
    Json::Value root;
    std::string parseError;
    // Each widget level uses two levels of JSON nesting, its object and the list holding it, so
    // this limit must stay above twice kMaxDepth for build's own depth check to be the one that
    // decides.
    if (!parseJsonText(text, 400, root, parseError)) {
        error = source + ": not JSON: " + parseError;
        return nullptr;
    }
    // The object test has to come first, because looking up a key is only valid on an object.
    if (!root.isObject() || root["kind"] != Json::Value("layout")) {
        error = source + ": not a layout file (kind is not \"layout\")";
        return nullptr;
    }
    Reader build{source, 0};
    s_lastDesignSize = Size(build.number(root, "designWidth", 640, ""), build.number(root, "designHeight", 960, ""));
    // A missing "root" reads as null, which build rejects as not being an object, so it ends in
    // the error below.
    Widget* widget = build.build(root["root"], ".root", 0);
    if (!widget)
        error = source + ": the layout has no root widget";
    return widget;
}

Widget* GUIReader::widgetFromJsonFile(const std::string& path)
{
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty()) {
        logError("GUIReader: %s not found along the search paths", path.c_str());
        return nullptr;
    }
    const auto text = FileUtils::readFile(full, kMaxLayoutFileBytes);
    if (!text) {
        logError("GUIReader: cannot read %s", full.c_str());
        return nullptr;
    }
    std::string error;
    Widget* widget = widgetFromJsonText(*text, path, error);
    if (!widget)
        logError("GUIReader: %s", error.c_str());
    m_designSize = s_lastDesignSize;
    return widget;
}

} // namespace engine::ui
