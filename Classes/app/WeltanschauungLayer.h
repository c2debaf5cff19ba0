// WeltanschauungLayer: the seven-page story introduction shown to a player whose login reply has no
// "recflg". Pages are full-screen pictures (world_ and the page number, or world_15_ and the number on
// screens whose aspect ratio is at most 1.53, as JPEG files) over a black-tinted backdrop; each touch slides the current page out
// to the left and the next one in from the right (0.45 s). The seventh touch plays the egg on the
// persistent layer and removes the introduction 1.2 s later.
//
// The page counter is the scene manager's nWorldPage: -1 when no introduction runs, else the number
// of pages made so far. init does nothing unless it is -1, so there is never a second introduction.
// Claims every touch at priority -10000000. Frame-loop only.
#pragma once

#include "engine/Layer.h"
#include "engine/Sprite.h"

#include <array>
#include <string>

class WeltanschauungLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -10000000;
    static constexpr int kPageSlots = 10;
    static constexpr int kLastPageCount = 8;
    static constexpr int kPageZOrder = 10;
    static constexpr float kPageFadeIn = 1.0f;
    static constexpr float kSlideSeconds = 0.45f;
    static constexpr float kEndDelay = 1.2f;
    static constexpr double kShortScreenRatio = 1.53;

    static WeltanschauungLayer* create();
    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;

    void SetNextPage();
    void playMove();
    void playMove2();
    void Timelock();
    void Timelock2(float dt);

    // The picture name of a page for the given aspect ratio.
    static std::string pageFileName(int page, double aspectRatio);

    bool isShowing() const { return m_showing; }
    bool canAdvance() const { return m_canAdvance; }
    engine::Sprite* getCurrentPage() const { return m_current; }
    engine::Sprite* getNextPage() const { return m_next; }
    engine::Sprite* getPage(int slot) const;

protected:
    WeltanschauungLayer() = default;

private:
    engine::Sprite* addPage(int page, const engine::Vec2& percent);

    bool m_showing = false;
    bool m_canAdvance = false;
    engine::Sprite* m_current = nullptr;          // child
    engine::Sprite* m_next = nullptr;             // child
    std::array<engine::Sprite*, kPageSlots> m_pages{}; // children, by slot
};
