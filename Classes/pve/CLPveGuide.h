// CLPveGuide: where the stage and its question board ask for novice guidance: show puts the hand on
// a node with a hand scale and a text key (the novice guidance layer); remove takes the hands on a
// node away. Static functions on the frame loop only.
#pragma once

#include <string>

namespace engine {
class Node;
}

class CLPveGuide {
public:
    static void Show(engine::Node* target, float handScale, const std::string& key);
    static void Remove(engine::Node* target);
};
