// CLPveGuide: where the stage and its question board ask for novice guidance. The guidance layers
// belong to the guidance screens; they plug in here (show: point at a node with a hand scale and a
// text key; remove: take the pointers off a node). Unset, a request is logged and nothing shows.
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
