// Checks a resource pack the way the game reads it: every static data file is loaded with
// JsonDataManager's own loaders, then the tables are checked against each other, against the art
// manifest and against the string keys that the game code looks up. Each problem names the file and
// the key (or JSON path) it concerns. Single-threaded; it drives the data singletons, so one checker
// runs per process.
#pragma once

#include <set>
#include <string>
#include <vector>

struct DataProblem {
    std::string file;
    std::string key;
    std::string message;
};

struct DataCheckOptions {
    std::string resources;   // the pack's root (holds Data/...)
    std::string manifestDir; // tools/artgen/manifest; checks against it are skipped when it is missing
    std::string classesDir;  // Classes/, scanned for string keys; skipped when empty
    // Shelf classes drawn without a shelf picture (the pack's class for the stores' shop managers,
    // who are shown with their own icon); any other class needs "GoodsShelf<class>.png".
    std::set<int> iconOnlyClasses;
};

class DataChecker {
public:
    explicit DataChecker(DataCheckOptions options) : m_options(std::move(options)) {}

    // Runs every check; the problems found, in the order found.
    const std::vector<DataProblem>& run();
    // Lines that are not problems (skipped checks, counts).
    const std::vector<std::string>& notes() const { return m_notes; }

    // Every picture path the manifest folder declares (pictures, sheet textures, numbered series).
    // False when the folder does not exist.
    static bool readManifest(const std::string& dir, std::set<std::string>& paths, std::vector<DataProblem>& problems);
    // The string-table keys that C++ sources under `dir` pass as literals to GetChangeString, and
    // the "<n>_android" keys of literal GetTTFName(n) calls, each with the first file using it.
    static std::vector<std::pair<std::string, std::string>> scanStringKeys(const std::string& dir);
    // How many "%s" slots a template has; -1 when it holds any other conversion.
    static int templateSlots(const std::string& text);

private:
    void add(const std::string& file, const std::string& key, const std::string& message);
    void loadTables();
    void checkEmptyTables();
    void checkQuestions();
    void checkPictures();
    // A record's picture: `field` (its value `name`) must be set, and the picture it names must be
    // in the art manifest when one was read.
    void checkNamedPicture(const std::string& file, const std::string& key, const std::string& field,
                           const std::string& name, const std::string& picture);
    void checkPreloadLists();
    void checkTemplates();
    void checkStringKeys();

    DataCheckOptions m_options;
    std::vector<DataProblem> m_problems;
    std::vector<std::string> m_notes;
    std::set<std::string> m_filesWithProblems;
    std::set<std::string> m_manifest;
    bool m_haveManifest = false;
};
