// The widget kinds of our layout files: Layout (a "Panel", with an optional background picture),
// ImageView, Button (normal / pressed / disabled pictures and an optional title), Label (TTF text),
// LabelBMFont (bitmap-font text) and LoadingBar (a picture shown up to a percentage, left to right).
// A widget given a size stretches its picture to it; without one it takes the picture's size.
// Frame-loop only.
#pragma once

#include "engine/UIWidget.h"

#include <string>

namespace engine {

class LabelTTF;
class Sprite;

namespace ui {

class Layout : public Widget {
public:
    static Layout* create();
    void setBackGroundImage(const std::string& path);
    void setContentSize(const Size& size) override;

protected:
    Layout() = default;

private:
    void fitBackground();
    Sprite* m_background = nullptr; // child
};

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& path);
    // False (logged) when the picture is missing; the widget then shows nothing.
    bool loadTexture(const std::string& path);
    void setContentSize(const Size& size) override;
    Sprite* getPicture() const { return m_picture; }

protected:
    ImageView() = default;

private:
    void fitPicture();
    Sprite* m_picture = nullptr; // child
    bool m_sizeGiven = false;
};

class Button : public Widget {
public:
    static Button* create();
    bool init() override;
    // Empty paths are skipped: without a pressed picture the normal one darkens when pressed.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void setContentSize(const Size& size) override;
    void setEnabled(bool enabled) override;

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleFontSize(float size);
    void setTitleFontName(const std::string& name);
    void setTitleColor(const Color3B& color);
    LabelTTF* getTitleLabel() const { return m_title; } // child, made with the first title

protected:
    Button() = default;
    void onPressStateChanged(bool pressed) override;

private:
    void refresh();
    Sprite* m_normal = nullptr;   // children
    Sprite* m_pressed = nullptr;
    Sprite* m_disabled = nullptr;
    LabelTTF* m_title = nullptr;
    bool m_sizeGiven = false;
    bool m_pressedNow = false;
};

class Label : public Widget {
public:
    static Label* create();
    bool init() override;
    void setText(const std::string& text);
    const std::string& getStringValue() const;
    void setFontSize(float size);
    void setFontName(const std::string& name);
    void setColor(const Color3B& color) override;
    LabelTTF* getLabel() const { return m_label; } // child

protected:
    Label() = default;

private:
    void fit();
    LabelTTF* m_label = nullptr;
};

class LabelBMFont : public Widget {
public:
    static LabelBMFont* create();
    // False (logged) when the font file cannot be loaded.
    bool setFntFile(const std::string& path);
    void setText(const std::string& text);
    const std::string& getStringValue() const { return m_text; }

protected:
    LabelBMFont() = default;

private:
    void fit();
    Node* m_label = nullptr; // an engine::LabelBMFont child
    std::string m_text;
    std::string m_fntFile;
};

class LoadingBar : public Widget {
public:
    static LoadingBar* create();
    bool loadTexture(const std::string& path);
    void setPercent(int percent); // clamped to 0..100
    int getPercent() const { return m_percent; }
    void setContentSize(const Size& size) override;

protected:
    LoadingBar() = default;

private:
    void refresh();
    Sprite* m_bar = nullptr; // child
    Rect m_fullRect;
    int m_percent = 100;
    bool m_sizeGiven = false;
};

} // namespace ui
} // namespace engine
