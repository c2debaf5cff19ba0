// Typed text into the input box: any bytes, split into insertions, deletions and line feeds, under
// every mode. The box must keep its promises (the limit, digits first, one asterisk per byte) and
// never crash.
#include "Common/MLTextFieldTTFLayer.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/IMEDispatcher.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/TextFieldTTF.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

MLTextFieldTTFLayer* makeBox()
{
    static engine::Scene* scene = [] {
        engine::Log::setStderrEnabled(false);
        engine::FileUtils::getInstance().setResourceRoot(std::string(SHELVIO_BINARY_DIR) + "/Resources");
        engine::Scene* made = engine::Scene::create();
        engine::Director::getInstance().runWithScene(made);
        engine::Director::getInstance().mainLoop(0);
        return made;
    }();
    scene->removeAllChildren();
    MLTextFieldTTFLayer* box = MLTextFieldTTFLayer::create("Image/PublicUI/Tishi_BG.png", 300, 40, 0, "Arial",
                                                           engine::Color3B(0, 0, 0));
    if (box)
        scene->addChild(box);
    return box;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    MLTextFieldTTFLayer* box = makeBox();
    if (!box)
        return 0;
    MLTextFieldTTFCursor* field = box->getpTTFCursor();
    const uint8_t flags = data[0];
    const int limit = (flags & 0x04) ? static_cast<int>(data[1] % 24) : -1;
    field->setbIsNumber(flags & 0x01);
    field->setbIsPassword(flags & 0x02);
    field->setnLimitFontCount(limit);
    field->attachWithIME();

    // 0x7F deletes, 0x01 blinks, anything else is typed in runs ended by 0x00.
    std::string run;
    auto flush = [&] {
        if (!run.empty())
            engine::IMEDispatcher::getInstance().insertText(run);
        run.clear();
    };
    for (size_t i = 2; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == 0x7F) {
            flush();
            engine::IMEDispatcher::getInstance().deleteBackward();
        } else if (c == 0x01) {
            flush();
            field->updateCursor(0.5f);
        } else if (c == 0x00) {
            flush();
        } else {
            run.push_back(c);
        }
    }
    flush();

    const std::string& text = field->getString();
    check(text.find('\n') == std::string::npos);
    if (limit >= 0)
        check(engine::TextFieldTTF::utf8Length(text) <= static_cast<size_t>(limit));
    if (field->getbIsNumber() && !text.empty())
        check(text[0] >= '0' && text[0] <= '9');
    if (field->getbIsPassword())
        check(field->shownText() == std::string(text.size(), '*'));
    field->detachWithIME();
    // What a frame would release: the pictures of earlier texts and the box taken off the scene.
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
