// What the UI toolkit needs from the app shell above it, behind one small interface so that the
// toolkit never includes the shell's headers: the node that tips and dialogs join (the scene
// manager's parent node), the click-sound player (the sound manager), the persistent game layer's
// picture-loading tick, and the scene manager's "pictures are loaded" callback.
//
// `sharedUIHost` answers the installed host, or the built-in one when none is installed. The
// built-in host forwards to the shell's singletons (CLSceneManager, CLSoundManager and the
// CLRealGameLayer registered as the scene manager's parent node). Tests install their own host and
// remove it again with `setSharedUIHost(nullptr)`. An installed host is not owned and must outlive
// its installation. Main thread only.
#pragma once

#include <string>

namespace engine {
class Node;
}

class CLUIHost {
public:
    virtual ~CLUIHost() = default;

    // The node that tip lines and the app's dialogs are added to; null when there is none yet.
    virtual engine::Node* getParentNode() = 0;
    // Plays a sound effect once at the player's effect volume.
    virtual void playEffect(const std::string& file) = 0;
    // Starts the persistent game layer's picture-loading tick (`StartSchedule`); false, doing
    // nothing, when there is no game layer.
    virtual bool startLoadingTick(float interval) = 0;
    // Stops that tick (`EndSchedule`).
    virtual void endLoadingTick() = 0;
    // The scene manager's callback for "the next scene's pictures are loaded".
    virtual void advImagesLoaded() = 0;

    static CLUIHost* sharedUIHost();
    // Installs a host (not owned); null goes back to the built-in host.
    static void setSharedUIHost(CLUIHost* host);
};
