// SystemInformationLayer: the news ticker of the city. A bar with one line of text that crosses the
// screen from right to left: the general news (the scene manager's sNormalNews, read anew at every
// pass) and, between news passes, one real-time broadcast from the scene manager's message list,
// which is deleted from the list once its pass has ended.
//
// Owns its bar and its labels only; the broadcast records stay the scene manager's. Frame-loop only.
// The positions are worked out from where the layer stands when a pass starts, so the creator may
// place it anywhere before it enters the stage. A news pass takes 25 s for a line narrower than the
// screen and (text width / 35) s otherwise; once a broadcast has shown, every later news pass takes
// (text width / 35) s whatever its width.
#pragma once

#include "engine/Layer.h"

#include <string>
#include <vector>

class MessageInfo;

namespace engine {
class LabelTTF;
class Sprite;
}

class SystemInformationLayer : public engine::Layer {
public:
    static constexpr const char* kBar = "Image/BackPack/018X.png";
    static constexpr const char* kSeparator = "        "; // eight spaces
    static constexpr float kFontSize = 25;
    static constexpr float kUnitsPerSecond = 35;
    static constexpr float kNarrowPassSeconds = 25;
    static constexpr float kEmptyPassSeconds = 1;
    static constexpr int kMaxRepeats = 20; // copies of one broadcast in one pass, at most
    static constexpr int kNewsTag = 1;
    static constexpr int kBroadcastTag = 2;

    static SystemInformationLayer* create();
    bool init() override;
    void onEnter() override;

    // The end of a news pass: the next broadcast when one waits, otherwise the next news pass.
    void realTimeInfo();
    // The end of a broadcast pass: the record goes and the news starts again.
    void textVisible();

    // The text a broadcast shows in one pass (empty for an unknown kind).
    static std::string BuildBroadcastText(const MessageInfo& record);
    // `text` with each "%s" replaced by the next of `values` (left as it is when they run out).
    static std::string FillTemplate(const std::string& text, const std::vector<std::string>& values);
    // How long a news pass of a line this wide takes (before any broadcast, or after one).
    static float NewsPassSeconds(float textWidth, float screenWidth, bool afterBroadcast = false);

    // The text of the label now crossing the bar.
    const std::string& getSTTFStr() const { return sTTFStr; }
    void setSTTFStr(const std::string& text) { sTTFStr = text; }
    engine::LabelTTF* getpNewsLabel() const { return pNewsLabel; }
    engine::LabelTTF* getpBroadcastLabel() const { return pBroadcastLabel; }
    bool isShowingBroadcast() const { return pBroadcastLabel != nullptr; }

protected:
    SystemInformationLayer() = default;

private:
    void startNewsPass();
    // x in this layer of the screen's left (0) or right edge.
    float screenEdgeX(bool right) const;

    engine::Sprite* pBar = nullptr;            // not owned: a child of this layer
    engine::LabelTTF* pNewsLabel = nullptr;    // not owned: a child while a news pass runs
    engine::LabelTTF* pBroadcastLabel = nullptr; // not owned: a child while a broadcast pass runs
    std::string sTTFStr;
    bool m_started = false;
    bool m_afterBroadcast = false; // a broadcast pass has ended: news passes go by their width
};
