// The layout both message dialogs share: the background at the window centre, the title bar with
// the "PromptMessage" text, the message panel and label, and the picture buttons with their texts.
// The dialogs differ only in the message box height and where their buttons go.
#pragma once

#include "Common/Button.h"

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"

#include <string>

namespace dialoglayout {

inline constexpr const char* kBackground = "Image/PveLayer/CP_GiveupLayerBG.png";
inline constexpr const char* kTitleBar = "Image/PveLayer/CP_GiveUpTTFBG.png";
inline constexpr const char* kMessagePanel = "Image/PveLayer/CP_GiveUpBG1.png";
inline constexpr const char* kOkPicture = "Image/PublicUI/CommonIcon_Ok.png";
inline constexpr const char* kCancelPicture = "Image/PublicUI/CommonIcon_Cancel.png";

// Estimated line count of a message: ceil(bytes x 30 / 400 / 3), a character taken as 3 bytes and
// 30 units wide on a 400-unit line.
int estimatedLines(const std::string& message);

struct Frame {
    engine::Sprite* background = nullptr; // not owned: children of the dialog
    engine::LabelTTF* title = nullptr;
    engine::Sprite* panel = nullptr;
    engine::LabelTTF* message = nullptr;
};

// Builds the frame into `dialog`. The message label gets a box 400 x boxHeight and sits at
// (panel width x 0.5, panel height x 0.8 - labelHeight / 2), all in reference units. False when a
// picture is missing.
bool buildFrame(engine::Node* dialog, const std::string& message, int boxHeight, int labelHeight, Frame& frame);

// A `Button::createBtn(picture, picture)` with its text (Arial 40, centred in 170 x 120 at (0, -35)),
// at `position` in the background, with `priority`. Null when the picture is missing.
Button* addButton(engine::Sprite* background, const std::string& picture, const std::string& text,
                  const engine::Vec2& position, int priority);

} // namespace dialoglayout
