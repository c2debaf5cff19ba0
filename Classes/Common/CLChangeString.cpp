/*
 * Fills a key-to-text map from one JSON file and answers look-ups from it. The first
 * sharedChangeString call runs loadDefault, which chooses the file, and init then reads and copies
 * it. Each init empties the map first, so texts set through SetChangeString are lost on a reload.
 */
#include "Common/CLChangeString.h"

#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

using engine::FileUtils;

CLChangeString* CLChangeString::sharedChangeString()
{
    static CLChangeString* instance = [] {
        auto* table = new CLChangeString();
        table->loadDefault();
        return table;
    }();
    return instance;
}

void CLChangeString::loadDefault()
{
    const std::string& writable = FileUtils::getInstance().getWritablePath();
    if (!writable.empty()) {
        // The parts are simply joined, so the writable path has to end with a separator.
        const std::string downloaded = writable + kDownloadedFile;
        if (FileUtils::fileExists(downloaded)) {
            (void)init(downloaded, false);
            // Existence alone decides: the shipped file is not tried after a downloaded copy that
            // init refused.
            return;
        }
    }
    (void)init(kShippedFile, true);
}

bool CLChangeString::init(const std::string& path, bool shippedFile)
{
    m_table.clear();
    std::string full = path;
    if (shippedFile) {
        full = FileUtils::getInstance().fullPathForFilename(path);
        if (full.empty()) {
            engine::logWarning("This file %s is not exist!!!", path.c_str());
            return false;
        }
    }
    auto text = FileUtils::readFile(full, JsonDataManager::kMaxDataFileBytes);
    if (!text) {
        engine::logWarning("strings: %s cannot be read", full.c_str());
        return false;
    }
    Json::Value root;
    std::string error;
    if (!parseJsonText(*text, root, &error)) {
        engine::logWarning("strings: %s does not parse: %s", full.c_str(), error.c_str());
        return false;
    }
    // An array can parse too, but its elements have no names to use as keys.
    if (!root.isObject()) {
        engine::logWarning("strings: %s: top level is not an object", full.c_str());
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        m_table[it.name()] = asStringModeStyle(*it);
    return true;
}

std::string CLChangeString::GetChangeString(const std::string& key) const
{
    auto it = m_table.find(key);
    return it == m_table.end() ? std::string(kNotFound) : it->second;
}

std::string CLChangeString::GetTTFName(int n) const
{
    // Font 3 is looked up as "3_android"; a miss returns the bare "nofound" without the folder in
    // front.
    auto it = m_table.find(std::to_string(n) + "_android");
    return it == m_table.end() ? std::string(kNotFound) : "Data/strings/" + it->second;
}
