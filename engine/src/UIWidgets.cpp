/*
 * Builds the concrete widgets, namely layout, image, button, two kinds of label and a loading bar,
 * out of child sprites and text nodes. Setters change the state and then run a fit or refresh step
 * that derives the children's size, position and look from it. Picture widgets take the size of
 * their picture until a caller gives a non-empty one, which m_sizeGiven records. Text widgets
 * always take the size of their text. Children are held by plain pointers, so these must be
 * replaced or cleared when a child is removed.
 */
#include "engine/UIWidgets.h"

#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace engine::ui {

namespace {

// Widgets are made in one step: a new widget and its plain init.
template <typename T>
T* finishWidget(T* widget)
{
    return finishCreate(widget, widget->init());
}

// Sizes a text widget to the text node it holds and centres the node in it.
void fitAround(Widget& widget, Node& text)
{
    const Size size = text.getContentSize();
    widget.Widget::setContentSize(size); // the plain sizing, not what a subclass may add
    text.setAnchorPoint(Vec2(0.5f, 0.5f));
    text.setPosition(size.width / 2, size.height / 2);
}

// Stretches a picture over a box (or leaves it at its size when the box is empty) and centres it.
void fitInto(Sprite* picture, const Size& box)
{
    if (!picture)
        return;
    const Size own = picture->getContentSize();
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(box.width / 2, box.height / 2);
    // A 50 by 20 picture in a 100 by 40 box gets the scale 2 by 2. The check also prevents a
    // division by zero for a picture without size.
    if (box.width > 0 && box.height > 0 && own.width > 0 && own.height > 0)
        picture->setScale(box.width / own.width, box.height / own.height);
}

Sprite* loadPicture(Node* owner, const std::string& path, int z)
{
    // An empty path means that no picture is wanted and gives null without a warning; a path that
    // fails to load gives null with one.
    if (path.empty())
        return nullptr;
    Sprite* picture = Sprite::create(path);
    if (!picture) {
        logWarning("UI widget %s: picture %s did not load", owner->getName().c_str(), path.c_str());
        return nullptr;
    }
    owner->addChild(picture, z);
    return picture;
}

} // namespace

// --- Layout ---

Layout* Layout::create()
{
    return finishWidget(new Layout());
}

void Layout::setBackGroundImage(const std::string& path)
{
    if (m_background)
        m_background->removeFromParent();
    // The depth of -1 puts the background behind children added at 0 or above. A null result is
    // stored too, so an empty path simply removes the background.
    m_background = loadPicture(this, path, -1);
    fitBackground();
}

void Layout::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    // The background is stretched, so it has to be fitted again whenever the box changes.
    fitBackground();
}

void Layout::fitBackground()
{
    fitInto(m_background, getContentSize());
}

// --- ImageView ---

ImageView* ImageView::create()
{
    return finishWidget(new ImageView());
}

ImageView* ImageView::create(const std::string& path)
{
    ImageView* view = create();
    if (view)
        view->loadTexture(path);
    return view;
}

bool ImageView::loadTexture(const std::string& path)
{
    if (m_picture)
        m_picture->removeFromParent();
    m_picture = loadPicture(this, path, 0);
    // The base setter is called on purpose: the override would set m_sizeGiven, and the next
    // picture could then no longer bring its own size.
    if (m_picture && !m_sizeGiven)
        Widget::setContentSize(m_picture->getContentSize());
    fitPicture();
    return m_picture != nullptr;
}

void ImageView::setContentSize(const Size& size)
{
    // An empty size withdraws the given one, so the next picture loaded sets the size again.
    m_sizeGiven = size.width > 0 && size.height > 0;
    Widget::setContentSize(size);
    fitPicture();
}

void ImageView::fitPicture()
{
    fitInto(m_picture, getContentSize());
}

// --- Button ---

Button* Button::create()
{
    return finishWidget(new Button());
}

bool Button::init()
{
    if (!Widget::init())
        return false;
    // The layer's touch search skips widgets without this flag, so a button needs it to be
    // pressed.
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled)
{
    // The old pictures leave before the new ones load, so a state whose path is empty ends up
    // without a picture rather than with the old one.
    for (Sprite** slot : {&m_normal, &m_pressed, &m_disabled}) {
        if (*slot)
            (*slot)->removeFromParent();
        *slot = nullptr;
    }
    m_normal = loadPicture(this, normal, 0);
    m_pressed = loadPicture(this, pressed, 0);
    m_disabled = loadPicture(this, disabled, 0);
    // The normal picture alone decides the button's size; the other two are stretched to it. The
    // base setter leaves m_sizeGiven untouched.
    if (m_normal && !m_sizeGiven)
        Widget::setContentSize(m_normal->getContentSize());
    refresh();
}

void Button::setContentSize(const Size& size)
{
    m_sizeGiven = size.width > 0 && size.height > 0;
    Widget::setContentSize(size);
    refresh();
}

void Button::setEnabled(bool enabled)
{
    Widget::setEnabled(enabled);
    // The base class runs the press hook only if a press was under way, so the picture for the new
    // enabled state has to be chosen here.
    refresh();
}

void Button::onPressStateChanged(bool pressed)
{
    // Called from the base class when the highlight flips, both by touches and by disabling during
    // a press.
    m_pressedNow = pressed;
    refresh();
}

void Button::refresh()
{
    const Size box = getContentSize();
    // All three are hidden first and one is shown below, so no picture of an earlier state stays
    // visible.
    for (Sprite* picture : {m_normal, m_pressed, m_disabled}) {
        fitInto(picture, box);
        if (picture)
            picture->setVisible(false);
    }
    // The normal picture is the fallback: a disabled button without a disabled picture keeps
    // showing it. The disabled picture takes precedence over the pressed one.
    Sprite* shown = m_normal;
    if (!isEnabled() && m_disabled)
        shown = m_disabled;
    else if (m_pressedNow && m_pressed)
        shown = m_pressed;
    if (shown) {
        shown->setVisible(true);
        // Without a pressed picture, the pressed look is the normal one darkened.
        shown->setColor(m_pressedNow && !m_pressed ? Color3B(180, 180, 180) : Color3B::WHITE);
    }
    if (m_title)
        m_title->setPosition(box.width / 2, box.height / 2);
}

void Button::setTitleText(const std::string& text)
{
    // The title node is made on first use, so a button without a title carries none. If it cannot
    // be made, the call changes nothing.
    if (!m_title) {
        m_title = LabelTTF::create(text, "Arial", 24);
        if (!m_title)
            return;
        // Depth 1 keeps the title in front of the pictures, which sit at 0.
        addChild(m_title, 1);
    }
    m_title->setString(text);
    refresh();
}

const std::string& Button::getTitleText() const
{
    // A static string, because the function returns a reference that must outlive the call.
    static const std::string empty;
    return m_title ? m_title->getString() : empty;
}

void Button::setTitleFontSize(float size)
{
    // An empty title is created so that a style set before the text is kept. Creation can fail,
    // hence the second check; the font name and colour setters work the same way.
    if (!m_title)
        setTitleText("");
    if (m_title)
        m_title->setFontSize(size);
}

void Button::setTitleFontName(const std::string& name)
{
    if (!m_title)
        setTitleText("");
    if (m_title)
        m_title->setFontName(name);
}

void Button::setTitleColor(const Color3B& color)
{
    if (!m_title)
        setTitleText("");
    if (m_title)
        m_title->setColor(color);
}

// --- Label ---

Label* Label::create()
{
    return finishWidget(new Label());
}

bool Label::init()
{
    if (!Widget::init())
        return false;
    m_label = LabelTTF::create("", "Arial", 24);
    // Without its text node the label fails to initialise, which is why the other methods use
    // m_label without a check.
    if (!m_label)
        return false;
    addChild(m_label);
    fit();
    return true;
}

void Label::setText(const std::string& text)
{
    m_label->setString(text);
    // New text has a new size, so the widget is sized and the text centred again; the font setters
    // do the same.
    fit();
}

const std::string& Label::getStringValue() const
{
    return m_label->getString();
}

void Label::setFontSize(float size)
{
    m_label->setFontSize(size);
    fit();
}

void Label::setFontName(const std::string& name)
{
    m_label->setFontName(name);
    fit();
}

void Label::setColor(const Color3B& color)
{
    Widget::setColor(color); // cascades to the text
}

void Label::fit()
{
    fitAround(*this, *m_label);
}

// --- LabelBMFont ---

LabelBMFont* LabelBMFont::create()
{
    return finishWidget(new LabelBMFont());
}

bool LabelBMFont::setFntFile(const std::string& path)
{
    if (m_label)
        m_label->removeFromParent();
    // Cleared before the new node is made, so a font that fails to load leaves no pointer to the
    // removed one. The widget then keeps its last size and its text.
    m_label = nullptr;
    m_fntFile = path;
    // The new node starts with the stored text, so text and font may be set in either order.
    engine::LabelBMFont* label = engine::LabelBMFont::create(m_text, path, TextHAlignment::Center);
    if (!label)
        return false;
    m_label = label;
    addChild(m_label);
    fit();
    return true;
}

void LabelBMFont::setText(const std::string& text)
{
    m_text = text;
    // The cast gives null while no font is loaded; the text then waits in m_text for setFntFile.
    if (auto* label = dynamic_cast<engine::LabelBMFont*>(m_label))
        label->setString(text);
    fit();
}

void LabelBMFont::fit()
{
    if (m_label)
        fitAround(*this, *m_label);
}

// --- LoadingBar ---

LoadingBar* LoadingBar::create()
{
    return finishWidget(new LoadingBar());
}

bool LoadingBar::loadTexture(const std::string& path)
{
    if (m_bar)
        m_bar->removeFromParent();
    m_bar = loadPicture(this, path, 0);
    if (!m_bar)
        return false;
    // The whole picture's rectangle is saved before refresh narrows it; later percentages are
    // measured against this one, not against the last cut.
    m_fullRect = m_bar->getTextureRect();
    if (!m_sizeGiven)
        Widget::setContentSize(m_bar->getContentSize());
    refresh();
    return true;
}

void LoadingBar::setPercent(int percent)
{
    // Values outside the range are pulled to its ends: 130 becomes 100 and -5 becomes 0.
    m_percent = std::clamp(percent, 0, 100);
    refresh();
}

void LoadingBar::setContentSize(const Size& size)
{
    m_sizeGiven = size.width > 0 && size.height > 0;
    Widget::setContentSize(size);
    refresh();
}

void LoadingBar::refresh()
{
    if (!m_bar)
        return;
    const Size box = getContentSize();
    Rect shown = m_fullRect;
    // The bar is cut rather than squeezed. With a picture 200 wide, 25 percent and a box 400 wide,
    // the cut is 50 wide and the scale 400 / 200 = 2, so the bar covers 100, a quarter of the box.
    shown.size.width = m_fullRect.size.width * static_cast<float>(m_percent) / 100.0f;
    m_bar->setTextureRect(shown);
    // The bar grows from the left edge; its full width fills the widget.
    const float scaleX = m_fullRect.size.width > 0 && box.width > 0 ? box.width / m_fullRect.size.width : 1;
    const float scaleY = m_fullRect.size.height > 0 && box.height > 0 ? box.height / m_fullRect.size.height : 1;
    // The anchor at the left edge keeps that edge in place as the cut gets wider.
    m_bar->setAnchorPoint(Vec2(0, 0.5f));
    m_bar->setPosition(0, box.height / 2);
    m_bar->setScale(scaleX, scaleY);
}

} // namespace engine::ui
