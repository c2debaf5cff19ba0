/*
 * Turns named values, given as JSON or as text, into the desktop host's settings and back into
 * JSON. set, setAll and setFromText all lead to apply, which finds the member for a key and
 * changes it only when the JSON type fits. The key names are spelled out in apply and again in
 * toJson, and those that are not texts also in setFromText, so a new setting has to go into each.
 * isSetting takes its names from toJson.
 */
#include "DesktopSettings.h"

#include "SettingsFile.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

// Leaves out alone when the word is none of these; case matters, so "True" is refused.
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

// Reads the whole text as a decimal number: "42" gives 42, while "42x" is refused because strtol
// stops before its end. The bounds are tested since long can be wider than int; -2147483648 is
// refused too.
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
        {"paymentProviderUrl", &DesktopSettings::m_paymentProviderUrl},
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
    // isInt refuses numbers outside the int range, so asInt cannot throw here.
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

// The text "off" for "headless" becomes a JSON false before apply sees it; the bare string would
// fail apply's type test.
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
    std::string text;
    if (!SettingsFile::readFile(path, text)) {
        engine::logError("settings: cannot read %s", path.c_str());
        return false;
    }
    // The values go into a copy, so a file that fails halfway leaves the current settings as they
    // were.
    DesktopSettings updated = *this;
    std::string error;
    if (!SettingsFile::apply(text, path, SettingsFile::Mode::Lenient, nullptr, &updated, error))
        return false;
    *this = updated;
    return true;
}

bool DesktopSettings::setAll(const Json::Value& members)
{
    // A null value counts as nothing to set and succeeds; an array, a text or a number is refused.
    if (!members.isObject())
        return members.isNull();
    bool all = true;
    for (const std::string& key : members.getMemberNames()) {
        if (!apply(key, members[key])) {
            engine::logWarning("settings: \"%s\" is unknown or of the wrong type; ignored", key.c_str());
            all = false;
        }
    }
    return all;
}

bool DesktopSettings::isSetting(const std::string& key)
{
    // Built once from a default object; toJson writes a member even when its value is empty, so
    // empty texts are known keys too.
    static const Json::Value keys = DesktopSettings().toJson();
    return keys.isMember(key);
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
    root["paymentProviderUrl"] = m_paymentProviderUrl;
    root["prizeNoticeUrl"] = m_prizeNoticeUrl;
    return root;
}

// Defaults are written out as well, so the file names every setting, not just the changed ones.
bool DesktopSettings::saveFile(const std::string& path) const
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return engine::FileUtils::writeFileAtomic(path, Json::writeString(builder, toJson()) + "\n", true);
}
