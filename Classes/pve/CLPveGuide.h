// CLPveGuide: where the stage and its question board ask for novice guidance. Unless a test puts
// its own hooks in, a request goes to the novice guidance layers (show: the hand on a node with a
// hand scale and a text key; remove: the hands on a node go).
// Static functions on the frame loop only.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}

class CLPveGuide {
public:
    using ShowFun = std::function<void(engine::Node* target, float handScale, const std::string& key)>;
    using RemoveFun = std::function<void(engine::Node* target)>;

    static void setHooks(ShowFun show, RemoveFun remove);
    static void Show(engine::Node* target, float handScale, const std::string& key);
    static void Remove(engine::Node* target);
};
