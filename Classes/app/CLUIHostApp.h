// CLUIHostApp: joins the UI toolkit (Classes/Common) to the app shell. The toolkit sits below the
// shell and reaches it only through the CLUIHost interface; this is the shell's implementation of
// it: tips and dialogs go to the scene manager's parent node, clicks sound through the sound
// manager, the picture loader drives the persistent game layer's loading timer and ends in the
// scene manager's scene-change callback. `install` also hands the picture loader to the scene
// manager (BeginLoadAdvImages) and to the game layer's loading tick. Boot calls it once, before
// the first scene layer; calling it again changes nothing. Frame-loop only.
#pragma once

#include "Common/CLUIHost.h"

class CLUIHostApp : public CLUIHost {
public:
    static void install();

    engine::Node* getParentNode() override;
    void playEffect(const std::string& file) override;
    bool startLoadingTick(float interval) override;
    void endLoadingTick() override;
    void advImagesLoaded() override;
};
