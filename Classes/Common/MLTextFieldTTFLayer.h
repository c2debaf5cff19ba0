// A single-line input box: a stretched background picture, the editable text centred in it
// (`pTTFCursor`, z 1) and a grey placeholder (`pDefultFont`, z 2) placed by the text alignment
// (0 left, 1 centre, 2 right) and shown while the text is empty and not being edited. The creator
// writes the placeholder's text. Sizes are units. Frame-loop only.
#pragma once

#include "Common/MLTextFieldTTFCursor.h"

#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Scale9Sprite.h"

#include <string>

class MLTextFieldTTFLayer : public engine::Layer {
public:
    // Null (logged) when the picture is missing or the width is not above zero.
    static MLTextFieldTTFLayer* create(const std::string& backgroundPicture, float width, float height, int alignment,
                                       const std::string& fontName, const engine::Color3B& colour);
    bool init(const std::string& backgroundPicture, float width, float height, int alignment,
              const std::string& fontName, const engine::Color3B& colour);

    MLTextFieldTTFCursor* getpTTFCursor() const { return pTTFCursor; }
    engine::LabelTTF* getpDefultFont() const { return pDefultFont; }
    engine::Scale9Sprite* getBackground() const { return pBackground; }

protected:
    MLTextFieldTTFLayer() = default;
    using engine::Layer::init;

private:
    MLTextFieldTTFCursor* pTTFCursor = nullptr; // not owned: a child
    engine::LabelTTF* pDefultFont = nullptr;    // not owned: a child
    engine::Scale9Sprite* pBackground = nullptr; // not owned: a child
};
