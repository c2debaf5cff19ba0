// The engine's armature and layout readers take the generated files: every armature loads under its
// name with all its images, and every layout builds with each widget the game looks up by name.
#include "Manifest.h"

#include "engine/ArmatureDataManager.h"
#include "engine/FileUtils.h"
#include "engine/GUIReader.h"
#include "engine/RefPtr.h"
#include "engine/UIWidget.h"

#include <gtest/gtest.h>

namespace {

class EngineLoadsArmaturesAndLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_manifest.loadFolder(std::string(SHELVIO_SOURCE_DIR) + "/tools/artgen/manifest"));
        engine::FileUtils::getInstance().setResourceRoot(std::string(SHELVIO_BINARY_DIR) + "/Resources");
    }

    artgen::Manifest m_manifest;
};

} // namespace

TEST_F(EngineLoadsArmaturesAndLayouts, ArmaturesLoadUnderTheirNames)
{
    auto& armatures = engine::ArmatureDataManager::getInstance();
    for (const artgen::ArmatureEntry& entry : m_manifest.armatures()) {
        EXPECT_TRUE(armatures.addArmatureFileInfo(entry.path)) << entry.path;
        EXPECT_NE(armatures.getArmatureData(entry.name), nullptr) << entry.name;
    }
    armatures.reset();
}

TEST_F(EngineLoadsArmaturesAndLayouts, LayoutsBuildWithEveryNamedWidget)
{
    for (const artgen::LayoutEntry& entry : m_manifest.layouts()) {
        engine::RefPtr<engine::ui::Widget> root(engine::ui::GUIReader::getInstance().widgetFromJsonFile(entry.path));
        ASSERT_NE(root.get(), nullptr) << entry.path;
        for (const std::string& name : entry.widgetNames)
            EXPECT_NE(engine::ui::seekWidgetByName(root.get(), name), nullptr) << entry.path << ": " << name;
    }
}
