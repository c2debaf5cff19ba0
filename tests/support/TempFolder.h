// TempFolder — a fresh folder under the system's temporary folder, named "shelvio-<tag>-XXXXXX",
// removed with everything in it when the object goes; plus small helpers to write and read files
// in it. Owns the folder. One thread at a time. When the folder cannot be made, path() is "/" and
// the test fails on its first write or read rather than here.
#pragma once

#include "support/FileText.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class TempFolder {
public:
    explicit TempFolder(const std::string& tag = "test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / ("shelvio-" + tag + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // False when the folder could not be made.
    bool made() const { return !m_path.empty(); }
    // The folder with a final '/'.
    std::string path() const { return m_path + "/"; }
    // The folder as a file system path, without the final '/'.
    std::filesystem::path dir() const { return m_path; }

    // Writes the bytes to a file below the folder, making its folders first.
    void write(const std::string& relative, const std::string& bytes) const { writeFile(dir() / relative, bytes); }

    // The bytes of a file below the folder; empty when it cannot be read.
    std::string read(const std::string& relative) const { return readFile(dir() / relative); }

    bool exists(const std::string& relative) const
    {
        return std::filesystem::exists(std::filesystem::path(m_path) / relative);
    }

private:
    std::string m_path;
};

} // namespace testsupport
