// Points the engine's file utilities and the data singletons at fresh temporary folders for one
// test: a resource root ("res/") for built-in copies and a writable folder ("w/") for local files
// and downloaded copies.
#pragma once

#include "support/TempFolder.h"

#include "data/JsonDataManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

class DataTestEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.reset();
        files.setResourceRoot(m_folder.path() + "res");
        files.setWritablePath(m_folder.path() + "w");
        JsonDataManager* data = JsonDataManager::shardJDManager();
        data->setDownloadDir("");
        data->setProblemSink(nullptr);
        data->clearTables();
        engine::Log::setStderrEnabled(false);
    }
    void TearDown() override
    {
        engine::Log::setStderrEnabled(true);
        engine::FileUtils::getInstance().reset();
        JsonDataManager::shardJDManager()->clearTables();
    }

    void builtin(const std::string& name, const std::string& text) const { m_folder.write("res/" + name, text); }
    void downloaded(const std::string& name, const std::string& text) const
    {
        m_folder.write("w/Resources/Data/CardData/" + name, text);
    }
    void local(const std::string& name, const std::string& text) const { m_folder.write("w/" + name, text); }
    std::string readLocal(const std::string& name) const { return m_folder.read("w/" + name); }
    bool hasLocal(const std::string& name) const { return m_folder.exists("w/" + name); }
    std::string writablePath() const { return m_folder.path() + "w/"; }

    testsupport::TempFolder m_folder{"data"};
};
