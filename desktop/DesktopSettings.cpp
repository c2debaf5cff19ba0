#include "DesktopSettings.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

constexpr size_t kMaxSettingsBytes = 1024 * 1024;

bool parseBool(const std::string& text, bool& out)
{
    if (text == "1" || text == "true" || text == "yes" || text == "on") {
        out = true;
        return true;
    }
    if (text == "0" || text == "false" || text == "no" || text == "off") {
        out = false;
        return true;
    }
    return false;
}

bool parseInt(const std::string& text, int& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < -2147483647L || value > 2147483647L)
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

bool DesktopSettings::apply(const std::string& key, const Json::Value& value)
{
    struct TextField {
        const char* key;
        std::string DesktopSettings::*member;
    };
    static const TextField texts[] = {
        {"client", &DesktopSettings::m_clientText},
        {"channelUserId", &DesktopSettings::m_channelUserId},
        {"channelSession", &DesktopSettings::m_channelSession},
        {"cameraPicture", &DesktopSettings::m_cameraPicture},
        {"analyticsAppKey", &DesktopSettings::m_analyticsAppKey},
        {"analyticsLog", &DesktopSettings::m_analyticsLog},
        {"opener", &DesktopSettings::m_opener},
        {"paymentStatus", &DesktopSettings::m_paymentStatus},
        {"prizeNoticeUrl", &DesktopSettings::m_prizeNoticeUrl},
    };
    for (const TextField& field : texts) {
        if (key != field.key)
            continue;
        if (!value.isString())
            return false;
        this->*field.member = value.asString();
        return true;
    }
    if (key == "networkType") {
        if (!value.isInt())
            return false;
        m_networkType = value.asInt();
        return true;
    }
    if (key == "headless" || key == "paymentAutoConfirm") {
        if (!value.isBool())
            return false;
        (key == "headless" ? m_headless : m_paymentAutoConfirm) = value.asBool();
        return true;
    }
    return false;
}

bool DesktopSettings::setFromText(const std::string& key, const std::string& value)
{
    if (key == "networkType") {
        int number = 0;
        return parseInt(value, number) && apply(key, Json::Value(number));
    }
    if (key == "headless" || key == "paymentAutoConfirm") {
        bool flag = false;
        return parseBool(value, flag) && apply(key, Json::Value(flag));
    }
    return apply(key, Json::Value(value));
}

bool DesktopSettings::loadFile(const std::string& path)
{
    if (!engine::FileUtils::fileExists(path))
        return true;
    const auto text = engine::FileUtils::readFile(path, kMaxSettingsBytes);
    if (!text) {
        engine::logError("settings: cannot read %s", path.c_str());
        return false;
    }
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text->data(), text->data() + text->size(), &root, &errors) || !root.isObject()) {
        engine::logError("settings: %s is not a JSON object: %s", path.c_str(), errors.c_str());
        return false;
    }
    DesktopSettings updated = *this;
    for (const std::string& key : root.getMemberNames()) {
        if (!updated.apply(key, root[key]))
            engine::logWarning("settings: %s: \"%s\" is unknown or of the wrong type; ignored", path.c_str(),
                               key.c_str());
    }
    *this = updated;
    return true;
}

Json::Value DesktopSettings::toJson() const
{
    Json::Value root(Json::objectValue);
    root["networkType"] = m_networkType;
    root["client"] = m_clientText;
    root["channelUserId"] = m_channelUserId;
    root["channelSession"] = m_channelSession;
    root["cameraPicture"] = m_cameraPicture;
    root["analyticsAppKey"] = m_analyticsAppKey;
    root["analyticsLog"] = m_analyticsLog;
    root["headless"] = m_headless;
    root["opener"] = m_opener;
    root["paymentAutoConfirm"] = m_paymentAutoConfirm;
    root["paymentStatus"] = m_paymentStatus;
    root["prizeNoticeUrl"] = m_prizeNoticeUrl;
    return root;
}

bool DesktopSettings::saveFile(const std::string& path) const
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return engine::FileUtils::writeFileAtomic(path, Json::writeString(builder, toJson()) + "\n", true);
}
