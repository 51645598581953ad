/*
 * Exercises file access through AppFiles against a temporary directory made afresh in each test,
 * which serves as the application directory or as its parent. Reads report failure in the result's
 * error text, so the tests match fragments of it, while writes pass theirs back through a pointer.
 * A second constructor argument gives the directory for writes. The decoding readers for AMF3,
 * JSON and XML are checked for the value they produce, the first two also for errors that start
 * with the file's path.
 */
#include <gtest/gtest.h>

#include "tests/common/TempDir.h"
#include "engine/runtime/AppFiles.h"

using testsupport::slurp;
using testsupport::spit;
using testsupport::TempDir;

using engine::runtime::AppFiles;

TEST(AppFiles, ReadsRelativeToTheApplicationDirectory) {
    TempDir dir;
    spit(dir.path / "assets/floorAMF/level1.amf", std::string("\x0A\x0B\x01\x01", 4));
    AppFiles files(dir.path);
    auto r = files.read("assets/floorAMF/level1.amf");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.bytes.size(), 4u);
    EXPECT_TRUE(files.read("./assets//floorAMF/level1.amf").ok());
    EXPECT_TRUE(files.assetExists("assets/floorAMF/level1.amf"));

    auto missing = files.read("assets/floorAMF/level2.amf");
    EXPECT_NE(missing.error.find("missing file"), std::string::npos);
    EXPECT_NE(missing.error.find("level2.amf"), std::string::npos);
    EXPECT_NE(files.read("assets/floorAMF").error.find("not a file"), std::string::npos);
}

TEST(AppFiles, PathsNeverLeaveTheirDirectory) {
    TempDir dir;
    spit(dir.path / "secret.txt", "secret");
    // The root is a folder below the one holding secret.txt, so "../secret.txt" names a file that
    // does exist: the refusal has to come from the path itself, not from a failed lookup.
    AppFiles files(dir.path / "app", dir.path / "app");
    for (const char* bad : {"../secret.txt", "assets/../../secret.txt", "/etc/passwd", "", ".", "assets/..", "\\server\\share"}) {
        SCOPED_TRACE(bad);
        auto r = files.read(bad);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find("refused path"), std::string::npos) << r.error;
        std::string error;
        EXPECT_FALSE(files.write(bad, "x", &error));
        EXPECT_FALSE(files.remove(bad));
        EXPECT_FALSE(files.exists(bad));
    }
    // The explicit length keeps the zero byte inside the name; built from a plain C string it
    // would end after "a".
    EXPECT_FALSE(files.read(std::string("a\0b", 3)).ok());
    EXPECT_EQ(slurp(dir.path / "secret.txt"), "secret");
}

TEST(AppFiles, WritableDirectoryOnlyInDesktopBuilds) {
    TempDir dir;
    AppFiles desktop(dir.path, dir.path);
    std::string error;
    ASSERT_TRUE(desktop.write("assets/floorAMF/level3.amf", "first", &error)) << error;
    // The second text is shorter on purpose: written over "first" without truncation it would read
    // back as "newst".
    ASSERT_TRUE(desktop.write("assets/floorAMF/level3.amf", "new", &error)) << error;  // truncates
    EXPECT_TRUE(desktop.exists("assets/floorAMF/level3.amf"));
    EXPECT_EQ(desktop.read("assets/floorAMF/level3.amf").bytes, "new");
    EXPECT_TRUE(desktop.remove("assets/floorAMF/level3.amf"));
    EXPECT_FALSE(desktop.exists("assets/floorAMF/level3.amf"));
    EXPECT_TRUE(desktop.remove("assets/floorAMF/level3.amf"));  // already gone is fine

    AppFiles phone(dir.path);
    EXPECT_FALSE(phone.hasWritableDir());
    EXPECT_FALSE(phone.write("x.amf", "y", &error));
    EXPECT_NE(error.find("no writable"), std::string::npos);
}

TEST(AppFiles, DecodedReadsNameTheFileInErrors) {
    TempDir dir;
    // The literals are split after \x03 because a hex escape takes in all hex digits that follow,
    // and the "a" would become part of it.
    spit(dir.path / "assets/physic/objects.amf", std::string("\x0A\x0B\x01\x03"
                                                             "a\x04\x05\x01",
                                                             8));
    spit(dir.path / "assets/physic/broken.amf", std::string("\x0A\x0B\x01\x03"
                                                            "a\x08",
                                                            6));
    spit(dir.path / "assets/localization.json", "{\"k\": {\"en\": \"Hi\"}}");
    spit(dir.path / "assets/bad.json", "{\"k\": }");
    spit(dir.path / "assets/svg/level1.svg", "<svg width=\"5\"/>");
    AppFiles files(dir.path);

    auto amf = files.readAmf3("assets/physic/objects.amf");
    ASSERT_TRUE(amf.ok()) << amf.error;
    EXPECT_EQ(amf.value["a"], 5);
    // A result of 0 from rfind with position 0 means the error starts with this text. Offset 5
    // counts from zero and is the last of the file's six bytes.
    EXPECT_EQ(files.readAmf3("assets/physic/broken.amf").error.rfind("assets/physic/broken.amf: offset 5: ", 0), 0u);
    EXPECT_NE(files.readAmf3("assets/physic/none.amf").error.find("missing file"), std::string::npos);

    EXPECT_EQ(files.readJson("assets/localization.json").value["k"]["en"], "Hi");
    // Line and column count from 1: in {"k": } the closing brace, met where a value is due, is the
    // seventh character.
    EXPECT_EQ(files.readJson("assets/bad.json").error.rfind("assets/bad.json:1:7: syntax error", 0), 0u)
        << files.readJson("assets/bad.json").error;
    EXPECT_EQ(files.readXml("assets/svg/level1.svg").document->document_element().attribute("width").as_int(), 5);
    EXPECT_FALSE(files.readXml("../level1.svg").ok());
}
