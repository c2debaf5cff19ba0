// The manifest reader: pattern expansion and matching, and refusal of entries that could write
// outside the resource folder or are malformed (reported, the rest still read).
#include "Manifest.h"

#include <gtest/gtest.h>

using artgen::Manifest;

TEST(ArtManifest, PatternMatching)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // The cases pin down the rules: %d needs at least one digit, %s does not cross a slash, %04d
    // accepts padded digits, and %% stands for one percent sign. Both kinds of conversion may
    // occur in one pattern.
    const Case cases[] = {
        {"Image/PublicUI/storea%d.png", "Image/PublicUI/storea3.png", true},
        {"Image/PublicUI/storea%d.png", "Image/PublicUI/storea.png", false},
        {"Image/PublicUI/storea%d.png", "Image/PublicUI/storeaX.png", false},
        {"Image/BackPack/%s.png", "Image/BackPack/card_a.png", true},
        {"Image/BackPack/%s.png", "Image/BackPack/sub/card.png", false},
        {"Image/GoodIcon/%sSmall.png", "Image/GoodIcon/gs01Small.png", true},
        {"%s_%d.png", "loading_12.png", true},
        {"%s_%d.png", "loading_x.png", false},
        {"Image/Animation/blast%04d.png", "Image/Animation/blast0001.png", true},
        {"Sound/fireworks_0%d.wav", "Sound/fireworks_03.wav", true},
        {"100%%.png", "100%.png", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(artgen::patternMatches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

TEST(ArtManifest, ExpandsNumberedPatterns)
{
    EXPECT_EQ(Manifest::expandPattern("Image/x%d.png", 7), "Image/x7.png");
    // The width in the conversion is honoured: 12 padded to four digits gives 0012.
    EXPECT_EQ(Manifest::expandPattern("Image/blast%04d.png", 12), "Image/blast0012.png");
    EXPECT_EQ(Manifest::expandPattern("Image/%s%d.png", 1), "");  // a text conversion is refused
    // An empty result is the sign of refusal. Without a number conversion, every number of a range
    // would give the same file name.
    EXPECT_EQ(Manifest::expandPattern("Image/x.png", 1), "");
}

TEST(ArtManifest, RefusesUnsafeOrMalformedEntriesAndKeepsTheRest)
{
    Manifest manifest;
    // Each bad entry breaks one rule: a path that climbs out, an absolute path, an empty path
    // part, a zero size, an oversized one, a text conversion in a numbered pattern, a range that
    // runs backwards, and font sources outside the font folder. The second font source starts with
    // the right folder but leaves it through "..", so a plain prefix test would let it in.
    manifest.loadText(R"({"pictures":[
        {"path":"../escape.png","width":10,"height":10},
        {"path":"/abs/x.png","width":10,"height":10},
        {"path":"Image/a//b.png","width":10,"height":10},
        {"path":"Image/ok.png","width":0,"height":10},
        {"path":"Image/huge.png","width":100000,"height":10},
        {"path":"Image/good.png","width":12,"height":8,"shape":"button"}],
      "numbered":[{"pattern":"Image/n%s.png","from":0,"to":2,"width":4,"height":4},
                  {"pattern":"Image/n%d.png","from":3,"to":1,"width":4,"height":4}],
      "sounds":[{"path":"Sound/../../x.wav"}],
      "fontFiles":[{"path":"Data/strings/a.ttf","from":"/etc/passwd"},
                   {"path":"Data/strings/b.ttf","from":"/usr/share/fonts/../../etc/passwd"},
                   {"path":"Data/strings/c.ttf","from":"/usr/share/fonts/truetype/x.ttf"}]})", "test.json");
    // The size is asserted, not just expected, because the next lines index the first element.
    ASSERT_EQ(manifest.pictures().size(), 1u);
    EXPECT_EQ(manifest.pictures()[0].path, "Image/good.png");
    // The entry gives no label, so the reader takes the file name without folder and extension.
    EXPECT_EQ(manifest.pictures()[0].label, "good");
    EXPECT_TRUE(manifest.numbered().empty());
    EXPECT_TRUE(manifest.sounds().empty());
    ASSERT_EQ(manifest.fontFiles().size(), 1u);
    EXPECT_EQ(manifest.fontFiles()[0].path, "Data/strings/c.ttf");
    // Five pictures, two numbered entries, one sound and two font files: one error for each
    // refused entry.
    EXPECT_EQ(manifest.errors().size(), 10u);
    // Errors begin with the name handed to loadText, which tells the reader of a report which
    // manifest file to open.
    for (const std::string& error : manifest.errors())
        EXPECT_EQ(error.rfind("test.json: ", 0), 0u) << error;
}

TEST(ArtManifest, BrokenDocumentIsReportedNotFatal)
{
    Manifest manifest;
    // The three texts fail at different depths: one is not complete JSON, one has an array at the
    // top, and one has an object where the list should be. They go into the same manifest, so the
    // errors add up over the calls.
    manifest.loadText("{\"pictures\": [", "broken.json");
    manifest.loadText("[1,2]", "array.json");
    manifest.loadText(R"({"pictures":{"path":"x"}})", "notlist.json");
    EXPECT_EQ(manifest.errors().size(), 3u);
    EXPECT_TRUE(manifest.outputs().empty());
}

TEST(ArtManifest, AnEntryThatIsNoObjectIsReportedAndTheNextOneStillRead)
{
    struct Case {
        const char* list;
        const char* good; // a valid entry of that list
        // The lambdas in the table capture nothing and so convert to this plain function pointer;
        // each one reads the size of the list its row is about.
        size_t (*read)(const Manifest&);
    };
    const Case cases[] = {
        {"pictures", R"({"path":"Image/p.png","width":4,"height":4})",
         [](const Manifest& m) { return m.pictures().size(); }},
        {"sheets", R"({"plist":"Image/s.plist","texture":"Image/s.png","frames":["s_1.png"],"width":4,"height":4})",
         [](const Manifest& m) { return m.sheets().size(); }},
        {"numbered", R"({"pattern":"Image/n%d.png","from":1,"to":2,"width":4,"height":4})",
         [](const Manifest& m) { return m.numbered().size(); }},
        {"armatures", R"({"path":"Anim/a.ExportJson","name":"a","images":["Anim/a0.png"],"animations":[],"width":4,"height":4})",
         [](const Manifest& m) { return m.armatures().size(); }},
        {"layouts", R"({"path":"UI/l.json","root":{"name":"root"}})",
         [](const Manifest& m) { return m.layouts().size(); }},
        {"fonts", R"({"fnt":"Data/f.fnt","chars":"0123"})", [](const Manifest& m) { return m.fonts().size(); }},
        {"sounds", R"({"path":"Sound/s.wav"})", [](const Manifest& m) { return m.sounds().size(); }},
        {"fontFiles", R"({"path":"Data/f.ttf","from":"/usr/share/fonts/truetype/x.ttf"})",
         [](const Manifest& m) { return m.fontFiles().size(); }},
    };
    for (const Case& c : cases) {
        // A fresh manifest for each row keeps the counts of one list from mixing with those of
        // another.
        Manifest manifest;
        // Five values of other JSON types come before the good entry. As it stands last, it is
        // read only if the reader goes on after every refusal.
        manifest.loadText(std::string("{\"") + c.list + "\":[5,\"x\",true,[1],null," + c.good + "]}", "odd.json");
        EXPECT_EQ(c.read(manifest), 1u) << c.list;
        ASSERT_EQ(manifest.errors().size(), 5u) << c.list;
        // The message carries file, list and index, for example "odd.json: pictures[0]: is not an
        // object".
        EXPECT_EQ(manifest.errors()[0], std::string("odd.json: ") + c.list + "[0]: is not an object") << c.list;
    }
}

TEST(ArtManifest, ProvidesFilesFramesAndPatterns)
{
    Manifest manifest;
    manifest.loadText(R"({"pictures":[{"path":"Image/PublicUI/Close.png","width":64,"height":64}],
      "numbered":[{"pattern":"Image/PublicUI/yun%d.png","from":0,"to":3,"width":9,"height":9}],
      "sheets":[{"plist":"Image/Animation/star.plist","texture":"Image/Animation/star.png",
                 "frames":["star_1.png","star_2.png","star_3.png"],"width":10,"height":20}]})", "t.json");
    EXPECT_TRUE(manifest.errors().empty());
    EXPECT_TRUE(manifest.provides("Image/PublicUI/Close.png"));
    EXPECT_TRUE(manifest.provides("Image/PublicUI/yun3.png"));
    // The range includes both ends: 0 to 3 gives yun0 up to yun3, so yun4 is the first name not
    // provided.
    EXPECT_FALSE(manifest.provides("Image/PublicUI/yun4.png"));
    // The question may itself be a pattern, as the game's code names numbered pictures by their
    // format string.
    EXPECT_TRUE(manifest.provides("Image/PublicUI/yun%d.png"));
    EXPECT_TRUE(manifest.provides("Image/Animation/star.plist"));
    // A frame counts as provided under its bare name, although it is no file of its own.
    EXPECT_TRUE(manifest.provides("star_2.png"));
    // Here the frame names fit the pattern, for example star_1.png with "star" for %s and 1 for
    // %d.
    EXPECT_TRUE(manifest.provides("%s_%d.png"));
    EXPECT_FALSE(manifest.provides("Image/PublicUI/Open.png"));
    // Three frames in a 2 x 2 grid of 10 x 20 cells.
    bool sawTexture = false;
    for (const artgen::OutputFile& file : manifest.outputs()) {
        if (file.path == "Image/Animation/star.png") {
            sawTexture = true;
            // The entry's width and height are those of one frame, while the output has the size
            // of the whole texture: 2 columns of 10 make 20, and 2 rows of 20 make 40.
            EXPECT_EQ(file.width, 20);
            EXPECT_EQ(file.height, 40);
        }
    }
    // Without this flag the size checks would be skipped unnoticed if the texture were absent from
    // the outputs.
    EXPECT_TRUE(sawTexture);
}

TEST(ArtManifest, LabelPlaceByShapeUnlessGiven)
{
    Manifest manifest;
    manifest.loadText(R"({"pictures":[
        {"path":"Image/a.png","width":10,"height":10,"shape":"button"},
        {"path":"Image/b.png","width":10,"height":10,"shape":"panel"},
        {"path":"Image/c.png","width":10,"height":10,"shape":"icon"},
        {"path":"Image/d.png","width":10,"height":10,"shape":"button","labelAt":"centre"},
        {"path":"Image/e.png","width":10,"height":10,"labelAt":"none"},
        {"path":"Image/f.png","width":10,"height":10,"shape":"button","labelAt":"middle"},
        {"path":"Image/g.png","width":10,"height":10,"labelAt":3}]})", "test.json");
    // Buttons and panels default to the corner, an icon or an entry without a shape to the centre.
    // A valid labelAt overrides that (d, e). An invalid one falls back to the default: f is a
    // button and gets the corner, g has no shape and gets the centre.
    const char* expected[] = {"corner", "corner", "centre", "centre", "none", "corner", "centre"};
    ASSERT_EQ(manifest.pictures().size(), 7u); // a bad place is reported, the picture kept
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(manifest.pictures()[i].labelAt, expected[i]) << manifest.pictures()[i].path;
    // One error for the unknown word "middle" and one for the number 3.
    EXPECT_EQ(manifest.errors().size(), 2u);
}

TEST(ArtManifest, WordsIconAndArtAreReadAndABadOneIsReportedAndLeftOut)
{
    Manifest manifest;
    // Wrong types are tried in each optional field: a number, a list and an object in the second
    // picture, then a plain string for texts, and a list with a number in it.
    manifest.loadText(R"({"pictures":[
        {"path":"Image/a.png","width":10,"height":10,"shape":"button","text":"开始游戏","icon":"🛒","art":"store"},
        {"path":"Image/b.png","width":10,"height":10,"text":7,"icon":["x"],"art":{}}],
      "numbered":[{"pattern":"Image/n%d.png","from":1,"to":3,"width":4,"height":4,"art":"stamp","texts":["一","二"]},
                  {"pattern":"Image/m%d.png","from":1,"to":2,"width":4,"height":4,"texts":"一"},
                  {"pattern":"Image/k%d.png","from":1,"to":2,"width":4,"height":4,"texts":["一",2]}]})", "test.json");
    ASSERT_EQ(manifest.pictures().size(), 2u); // the bad fields are left out, the picture kept
    EXPECT_EQ(manifest.pictures()[0].text, "开始游戏");
    EXPECT_EQ(manifest.pictures()[0].icon, "🛒");
    EXPECT_EQ(manifest.pictures()[0].art, "store");
    EXPECT_TRUE(manifest.pictures()[1].text.empty());
    EXPECT_TRUE(manifest.pictures()[1].icon.empty());
    EXPECT_TRUE(manifest.pictures()[1].art.empty());
    ASSERT_EQ(manifest.numbered().size(), 3u);
    EXPECT_EQ(manifest.numbered()[0].art, "stamp");
    // Two texts for the three numbers 1 to 3 are accepted without an error; the list need not
    // cover the whole range.
    EXPECT_EQ(manifest.numbered()[0].texts, (std::vector<std::string>{"一", "二"}));
    EXPECT_TRUE(manifest.numbered()[1].texts.empty());
    // One bad element drops the whole list, so the valid first text is not kept either.
    EXPECT_TRUE(manifest.numbered()[2].texts.empty());
    // Three errors come from the second picture, one from each of the last two numbered entries.
    EXPECT_EQ(manifest.errors().size(), 5u);
}
