// The UI string table (`sharedChangeString`, created and filled on first use, never destroyed).
//
// Every player-visible text is looked up by key. The table comes from one JSON object file whose
// members are key -> text: a copy that a resource package installed under the writable folder
// ("Resources/Data/JsonData/ChangeString.json") wins over the shipped "Data/JsonData/ChangeString.json".
// A missing or malformed file leaves the table empty (logged once), and every look-up then answers
// "nofound", which is what the screen shows. Main thread only.
#pragma once

#include <map>
#include <string>

class CLChangeString {
public:
    static constexpr const char* kNotFound = "nofound";
    static constexpr const char* kShippedFile = "Data/JsonData/ChangeString.json";
    static constexpr const char* kDownloadedFile = "Resources/Data/JsonData/ChangeString.json";

    static CLChangeString* sharedChangeString();

    // Replaces the table by the file: with `shippedFile` the name is looked up along the engine's
    // search paths, otherwise `path` is a full path read directly. False (logged) when the file is
    // missing or malformed; the table is then empty.
    bool init(const std::string& path, bool shippedFile);
    // Loads by the downloaded-copy rule above.
    void loadDefault();

    // The text of `key`, or "nofound".
    std::string GetChangeString(const std::string& key) const;
    // The font file of font number n: "Data/strings/" + the text of "<n>_android", or "nofound".
    std::string GetTTFName(int n) const;

    // Sets one text (the desktop host's overrides such as the resource address).
    void SetChangeString(const std::string& key, const std::string& text) { m_table[key] = text; }
    bool hasKey(const std::string& key) const { return m_table.count(key) != 0; }
    const std::map<std::string, std::string>& getTable() const { return m_table; }

private:
    CLChangeString() = default;

    std::map<std::string, std::string> m_table;
};
