// Builds widget trees from our layout files:
//   {"kind":"layout","designWidth":640,"designHeight":960,"root":{WIDGET}}
//   WIDGET = {"type":"Panel|ImageView|Button|Label|LabelBMFont|LoadingBar","name","tag","zOrder",
//             "x","y","width","height","anchorX","anchorY","visible","opacity","image",
//             "pressedImage","disabledImage","text","fontSize","font","color":[r,g,b],"fntFile",
//             "percent","touchEnabled","children":[WIDGET...]}
// Every key may be left out (anchor defaults to the centre, sizes to the picture's). Positions and
// sizes are used as they stand, in units of the design size. Buttons take touches unless the file
// says "touchEnabled": false; other widgets only when it says true. A widget of an unknown type is
// built as a plain Panel and logged; bad values fall back to their defaults with a log line naming
// the file and the JSON path. Frame-loop only.
#pragma once

#include "engine/UIWidget.h"

#include <string>

namespace engine::ui {

class GUIReader {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxWidgets = 20000;

    static GUIReader& getInstance();

    // The root widget, auto-released; null (logged) when the file is missing or no layout.
    Widget* widgetFromJsonFile(const std::string& path);
    // The same from a file's text; `source` names it in log lines.
    static Widget* widgetFromJsonText(const std::string& text, const std::string& source, std::string& error);
    // Design size of the last layout read.
    const Size& getDesignSize() const { return m_designSize; }

private:
    Size m_designSize;
};

} // namespace engine::ui
