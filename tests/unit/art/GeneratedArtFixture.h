// Shared set-up of the tests that load the generated art through the engine: the manifest read from
// tools/artgen/manifest, and the build's Resources folder (where the generator wrote the art) as
// the resource root.
#pragma once

#include "Manifest.h"

#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace arttest {

class GeneratedArtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_manifest.loadFolder(std::string(SHELVIO_SOURCE_DIR) + "/tools/artgen/manifest"));
        engine::FileUtils::getInstance().setResourceRoot(std::string(SHELVIO_BINARY_DIR) + "/Resources");
    }

    artgen::Manifest m_manifest;
};

} // namespace arttest
