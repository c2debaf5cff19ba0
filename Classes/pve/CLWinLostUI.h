// CLWinLostUI: reads the editor's UI layouts (the stage's result screen among them). A layout is
// a JSON object {"kind":"layout","designWidth","designHeight","root"}; every widget has "type"
// (Panel, ImageView, Button, Label, ...), "name", optional "tag", "zOrder", "x", "y" (in its
// parent's space), "width", "height", "anchorX", "anchorY" (0.5 unless given; a Panel 0),
// "visible", "opacity", "image", "text", "fontSize", "color" and "children". ImageViews become
// sprites, Buttons become `Button`s (so the screen wires their handlers), Labels TTF labels, the
// rest plain nodes of the given size; every node carries its widget name, found again with
// seekWidgetByName. A widget whose picture is missing is logged and built as a plain node.
//
// Static functions on the frame loop only; the tree belongs to the caller.
#pragma once

#include "engine/Node.h"

#include <json/value.h>

#include <string>

class CLWinLostUI {
public:
    // The layout of a file, or null (logged) when the file is missing or not a layout.
    static engine::Node* widgetFromJsonFile(const std::string& file);
    static engine::Node* widgetFromJson(const Json::Value& layout, const std::string& where);
    // Depth first; the root itself counts. Null when no node has the name.
    static engine::Node* seekWidgetByName(engine::Node* root, const std::string& name);
};
