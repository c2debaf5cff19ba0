// CLAnswerFeedback: the short sign on the question board's answer buttons after a tap. The tapped
// button turns green with a tick when it holds the right answer, red with a cross when it does not,
// and then the button of the right answer turns green as well; a short sound plays. The marks go by
// themselves after kShowSeconds, or at once when the next question replaces the board. As the next
// question often comes sooner than the eye can follow, the board also shows the judgement as a tick
// or cross in its corner (tag kJudgementTag, on the board, not on a button) that fades over
// kShowSeconds whatever comes meanwhile; it takes no touches, so it delays and blocks nothing.
//
// The board knows the right answer without waiting for the server: it is the question record's
// first answer, the one that is submitted as 1 and counted right. The marks are children of the
// buttons (tag kMarkTag, named "answerRight" / "answerWrong", so that a node dump shows them); the
// buttons are not owned. Stateless; frame-loop only.
#pragma once

#include <array>

namespace engine {
class MenuItemSprite;
class Node;
}

enum class CLAnswerMark { None, Right, Wrong };

class CLAnswerFeedback {
public:
    static constexpr int kMarkTag = 7373;
    static constexpr int kJudgementTag = 7374;
    static constexpr float kShowSeconds = 0.5f;
    static constexpr const char* kRightName = "answerRight";
    static constexpr const char* kWrongName = "answerWrong";
    static constexpr const char* kRightSound = "Sound/Sl_AnswerSuccess.wav";
    static constexpr const char* kWrongSound = "Sound/Sl_AnswerError.wav";

    using Buttons = std::array<engine::MenuItemSprite*, 4>;

    // Which mark each of the four places shows after a tap on `tapped` when the right answer is at
    // `right` (places 0-3). Nothing at all when either place is outside 0-3.
    static std::array<CLAnswerMark, 4> MarksFor(int tapped, int right);

    // Marks the buttons for a tap and plays the sound of the judgement; earlier marks go first.
    static void Show(const Buttons& buttons, int tapped, int right);
    // The fading tick (right) or cross on `board`, near its lower right corner; replaces an earlier one.
    static void ShowJudgement(engine::Node* board, bool right);
    // Takes every mark off at once.
    static void Clear(const Buttons& buttons);
    // The mark a button shows now.
    static CLAnswerMark MarkOn(const engine::Node* button);

private:
    static void AddMark(engine::MenuItemSprite* button, CLAnswerMark mark);
};
