// Any bytes, read as a JSON body, go through the gift list reader and the broadcast text builder:
// neither may crash, and the texts stay bounded.
#include "data/MessageInfo.h"
#include "services/GiftBagLayer.h"
#include "services/SystemInformationLayer.h"

#include "engine/Log.h"

#include <json/reader.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (engine::Log::setStderrEnabled(false), true);
    (void)quiet;
    const char* begin = reinterpret_cast<const char*>(data);
    Json::Value body;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(begin, begin + size, &body, &errors))
        return 0;
    const auto gifts = GiftBagLayer::ReadGifts(&body);
    if (gifts.size() > GiftBagLayer::kMaxGifts)
        std::abort();
    if (!body.isObject())
        return 0;
    MessageInfo record;
    record.initWithJson(body);
    const std::string text = SystemInformationLayer::BuildBroadcastText(record);
    if (text.size() > (record.getsMessageInfo().size() + 8) * SystemInformationLayer::kMaxRepeats + 4096)
        std::abort();
    return 0;
}
