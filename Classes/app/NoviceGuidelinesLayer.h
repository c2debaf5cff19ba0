// NoviceGuidelinesLayer: the novice guidance pointing at one control. It is attached as a child of
// its target (z 2888) at the target's centre, shows the looping hand armature there scaled by the
// hand scale and, when a text key is given, the hostess with a speech bubble on the running scene
// (tag 2888; a later guidance replaces an earlier hostess). While it is up it blocks every touch
// except one inside the target's zone: that touch closes the guidance and is left unclaimed, so it
// reaches the target's own handler below (priority -69999, swallowing).
//
// The touch zone is the target's size centred on the layer's origin, computed when the layer is
// made, so a tap before the hand shows already reaches the target; the hand and the hostess come
// in `Loading`, once the hand's armature file has been read in the background. A layer closed
// before that shows neither.
//
// Ownership: the target owns this layer as its child; `pTarget` is the parent it was made for and
// is not owned. The hostess is owned by the running scene. Frame-loop only.
#pragma once

#include "engine/LayerColor.h"
#include "engine/Types.h"

#include <string>

class NoviceGuidelinesLayer : public engine::LayerColor {
public:
    static constexpr int kZOrder = 2888;
    static constexpr int kHostessTag = 2888;
    static constexpr int kHandTag = 554;
    static constexpr int kTouchPriority = -69999;
    // A hand scale of this value asks for the remembered UI widget as the target, with hand scale 1.
    static constexpr float kWidgetHandScale = 100;
    static constexpr const char* kHandFile = "Image/Animation/hand_anima.ExportJson";
    static constexpr const char* kHandArmature = "hand_anima";
    static constexpr const char* kHostessPicture = "Image/PublicUI/RookieWaitter.png";
    static constexpr const char* kBubblePicture = "Image/PublicUI/RookieCommentYellow.png";
    static constexpr const char* kFont = "Arial";
    static constexpr float kFontSize = 18; // reference units
    static constexpr float kBubbleFadeSeconds = 1;

    // The guidance on `target` (see the header paragraph). A hand scale of 100 puts it on the widget
    // remembered by setGuideWidget (or on `target` when none is remembered) with hand scale 1. Null
    // (nothing added) without a target. `onWidget` marks a target from a UI layout; it is placed at
    // (50 %, 50 %) of its size like any non-button node.
    static NoviceGuidelinesLayer* SetNoviceGuidelines(engine::Node* target, float handScale, const std::string& key,
                                                      bool onWidget = false);
    // The layer alone, not yet attached.
    static NoviceGuidelinesLayer* create(engine::Node* target, float handScale, const std::string& key);

    // The UI widget a hand scale of 100 points at (the pass screen's "return" button), remembered
    // by the scene manager; not owned, cleared by the screen that set it when it closes.
    static void setGuideWidget(engine::Node* widget);
    static engine::Node* getGuideWidget();

    // Shows the hand and, with a text key, the hostess.
    void Loading();
    // The hostess and her bubble for this layer's key and target (nothing but removing an earlier one
    // when the key is empty).
    void createWatter();
    // Uses a UI widget as the target: its size gives the touch zone.
    void setPar(engine::Node* widget);

    // Removes the hostess of any guidance from the running scene.
    static void removeHostess();
    // Takes every guidance off `target` (and the hostess with it). Null is ignored.
    static void removeFrom(engine::Node* target);

    bool isDone() const { return bDone; }
    float getHandScale() const { return fHandScale; }
    const std::string& getTextKey() const { return sTextKey; }
    engine::Node* getpTarget() const { return pTarget; }
    // Left, bottom, right, top of the zone in the layer's own coordinates.
    const engine::Rect& getTouchZone() const { return rTouchZone; }
    bool isInsideZone(const engine::Vec2& worldPoint) const;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

private:
    NoviceGuidelinesLayer() = default;
    bool initGuide(engine::Node* target, float handScale, const std::string& key);
    void zoneFromSize(const engine::Size& size);
    void close();

    engine::Node* pTarget = nullptr; // not owned: the node this layer was made for (its parent)
    float fHandScale = 1;
    std::string sTextKey;
    engine::Rect rTouchZone;
    bool bDone = false;
    bool bLoaded = false;
};
