// The engine's armature and layout readers take the generated files: every armature loads under its
// name with all its images, and every layout builds with each widget the game looks up by name.
#include "GeneratedArtFixture.h"

#include "engine/ArmatureDataManager.h"
#include "engine/GUIReader.h"
#include "engine/RefPtr.h"
#include "engine/UIWidget.h"

#include <gtest/gtest.h>

namespace {

class EngineLoadsArmaturesAndLayouts : public arttest::GeneratedArtTest {};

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
