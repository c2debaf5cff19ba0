/*
 * Checks text and font lookups of the shared CLChangeString table. Each test writes a
 * ChangeString.json into the temporary folders, calls loadDefault() and reads keys back. The table
 * object is shared by the tests, so each one loads before it reads.
 */
#include "DataTestEnv.h"

#include "Common/CLChangeString.h"

namespace {

class ChangeStringTest : public DataTestEnv {
protected:
    CLChangeString* strings() const { return CLChangeString::sharedChangeString(); }
};

TEST_F(ChangeStringTest, LooksUpTextsAndFonts)
{
    builtin("Data/JsonData/ChangeString.json",
            R"({"OK":"确定","Count":12,"2_android":"fzcy.ttf","Flag":true})");
    strings()->loadDefault();
    EXPECT_EQ(strings()->GetChangeString("OK"), "确定");
    EXPECT_EQ(strings()->GetChangeString("Count"), "12");
    EXPECT_EQ(strings()->GetChangeString("Flag"), "true");
    EXPECT_EQ(strings()->GetChangeString("Missing"), "nofound");
    // Number 2 finds the member "2_android" and the folder goes in front of its value; the failed
    // lookup of 3 gets no folder prefix.
    EXPECT_EQ(strings()->GetTTFName(2), "Data/strings/fzcy.ttf");
    EXPECT_EQ(strings()->GetTTFName(3), "nofound");
}

TEST_F(ChangeStringTest, DownloadedCopyWinsOverTheShippedOne)
{
    builtin("Data/JsonData/ChangeString.json", R"({"OK":"shipped","Only":"s"})");
    m_folder.write("w/Resources/Data/JsonData/ChangeString.json", R"({"OK":"downloaded"})");
    strings()->loadDefault();
    EXPECT_EQ(strings()->GetChangeString("OK"), "downloaded");
    // The downloaded table replaces the shipped one whole; keys are not merged.
    EXPECT_EQ(strings()->GetChangeString("Only"), "nofound");
}

TEST_F(ChangeStringTest, MissingOrBrokenTableAnswersNofound)
{
    // nullptr must come first: later rounds leave a file behind, so only the first runs without
    // one.
    const char* files[] = {nullptr, "", "{\"OK\":", "[\"OK\"]"};
    for (const char* file : files) {
        if (file)
            builtin("Data/JsonData/ChangeString.json", file);
        // The planted text shows that a failed load also clears old entries.
        strings()->SetChangeString("OK", "stale");
        strings()->loadDefault();
        EXPECT_EQ(strings()->GetChangeString("OK"), "nofound") << (file ? file : "(no file)");
        EXPECT_TRUE(strings()->getTable().empty());
    }
}

TEST_F(ChangeStringTest, OverridesReplaceOneText)
{
    builtin("Data/JsonData/ChangeString.json", R"({"RESOURCE_URL":"http://127.0.0.1:1/"})");
    strings()->loadDefault();
    strings()->SetChangeString("RESOURCE_URL", "http://127.0.0.1:2/");
    EXPECT_EQ(strings()->GetChangeString("RESOURCE_URL"), "http://127.0.0.1:2/");
}

} // namespace
