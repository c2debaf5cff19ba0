// CLQuestionBoard: the question board as the screens that do not own its code see it. The PvE
// folder makes the board (CLPveTopicLayer); the duel asks the screen registry for one in its PvP
// style (CLPanel_DuelQuestionBoard) and drives it through this interface. CLPveTopicOwner is what the
// board asks of the screen that owns it: the answer tapped, and the stage's own details.
//
// Interfaces only; the board is an engine node owned by its parent. Frame-loop only.
#pragma once

#include <json/value.h>

namespace engine {
class Sprite;
}

// What the question board asks of the screen that owns it.
class CLPveTopicOwner {
public:
    virtual ~CLPveTopicOwner() = default;
    // The answer tapped (1-4 by record position), or -1 for none.
    virtual void EndSchTime(int answer) = 0;
    // A reply carries a stamp: the stage starts its falling stamp.
    virtual void CreateyinhuaIcon(int stampNo) = 0;
    // A shop-manager stage: "Q.%d/1" and no life bar, stamp or tutorial.
    virtual bool getbSMStyle() const = 0;
};

class CLQuestionBoard {
public:
    virtual ~CLQuestionBoard() = default;
    // The screen whose EndSchTime an answer calls (not owned; null: nobody is told).
    virtual void setpOwner(CLPveTopicOwner* owner) = 0;
    // Shows the question of a message; a question the banks do not hold empties the board.
    virtual void UpdateTopicData(const Json::Value& reply) = 0;
    virtual void SetAnswersEnable(bool enable) = 0;
    // Every answer button shown again, the hint finger hidden.
    virtual void ReSetAnswerState() = 0;
    // show false: hides the button of that answer number; true: the blinking finger points at it.
    virtual void GiveAnanswerIndex(bool show, int answerNo) = 0;
    // The role-skill show over the board.
    virtual void animationWithPro(int role, int cancel, float frameDelay, int spare) = 0;
    // The board picture (tag 1717), on which the owner places its own labels.
    virtual engine::Sprite* getBoard() const = 0;
};
