// The texture catalogue: which entries become materials, in which order, with which
// settings, and that damaged or oversized catalogues cost nothing and break nothing.
#include "resources/uTextures.h"

#include "engine/pictures/PictureFixtures.h"
#include "platform/WarningLog.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace picturetest;

namespace {

// Each test writes pictures and a textures.ini into a temporary folder, runs the loader on that
// folder and inspects the material library it fills. GoogleTest builds a new fixture for every
// test, so the library starts empty unless the test adds the built-in materials first. Everything
// the loader should see has to be written before Load is called. The tests on warnings also clear
// the warning log just before loading, because they check its whole content afterwards.
class TexturesTest : public ::testing::Test {
 protected:
  void Picture(const std::string& name, const TBytes& bytes) { WriteFile(FFolder.Path() + name, bytes); }
  void Catalogue(const std::string& text) { WriteText(FFolder.Path() + "textures.ini", text); }
  bool Load() { return LoadTextures(FFolder.Path(), FLib); }
  // Throws rather than dereferencing null, so a material that did not load fails its test with the
  // name in the message instead of crashing the run.
  const TImage& PictureOf(const std::string& name) {
    const TGLLibMaterial* m = FLib.Find(name);
    if (m == nullptr || m->Picture == nullptr) throw std::logic_error("no picture for " + name);
    return *m->Picture;
  }
  // Keeps the library's own order, so comparing with a list checks the sequence of materials as
  // well as which ones were added.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < FLib.Count(); ++i) names.push_back(FLib.Materials(i).Name);
    return names;
  }

  TTempFolder FFolder;
  TGLMaterialLibrary FLib;
};

// The number goes in unchecked, which lets tests write sections such as TEXTURE0 or
// TEXTURE2000000000.
std::string Entry(int n, const std::string& file, const std::string& name) {
  return "[TEXTURE" + std::to_string(n) + "]\nFileName=" + file + "\nMaterialName=" + name + "\n";
}

// Two plain colours, so that comparing pixels tells which of two files a material was loaded from.
const TImage Red = Solid(2, 2, 255, 0, 0);
const TImage Blue = Solid(2, 2, 0, 0, 255);

}  // namespace

TEST_F(TexturesTest, NoCatalogueIsFalseAndDoesNothing) {
  // A loadable picture is present, so only the missing catalogue can explain the false result.
  Picture("a.bmp", MakeBmp(Red, {}));
  EXPECT_FALSE(Load());
  EXPECT_EQ(FLib.Count(), 0);
}

TEST_F(TexturesTest, CataloguesWithoutEntriesAreReadAndAddNothing) {
  Picture("a.bmp", MakeBmp(Red, {}));
  // A count that is zero, missing, negative or not a number admits no entry. All but the empty
  // text offer a loadable picture, so the count alone keeps it out. The library is shared by all
  // rounds and must stay empty throughout.
  for (const std::string& text : {std::string("[GENERAL]\nCount=0\n") + Entry(1, "a.bmp", "A"),
                                  Entry(1, "a.bmp", "A"), std::string(""),
                                  std::string("[GENERAL]\nCount=-5\n") + Entry(1, "a.bmp", "A"),
                                  std::string("[GENERAL]\nCount=many\n") + Entry(1, "a.bmp", "A")}) {
    Catalogue(text);
    EXPECT_TRUE(Load()) << text;
    EXPECT_EQ(FLib.Count(), 0) << text;
  }
}

TEST_F(TexturesTest, BuiltInNamesAreNotReplaced) {
  AddBuiltInMaterials(FLib, nullptr, nullptr, nullptr);
  Picture("a.bmp", MakeBmp(Red, {}));
  Catalogue("[GENERAL]\nCount=3\n" + Entry(1, "a.bmp", "Clover") + Entry(2, "a.bmp", "cursor_blue") +
            Entry(3, "a.bmp", "clover"));
  EXPECT_TRUE(Load());
  // Ten built-in materials plus one: entries 1 and 2 name materials that exist already, and only
  // the lower-case clover is new, at index 10.
  ASSERT_EQ(FLib.Count(), 11);
  EXPECT_EQ(FLib.Find("Clover")->Picture, nullptr);
  EXPECT_EQ(FLib.Find("Clover")->TextureMode, TTextureMode::tmDecal);
  EXPECT_EQ(FLib.Find("cursor_blue")->Picture, nullptr);
  EXPECT_EQ(FLib.Materials(10).Name, "clover");  // names are matched with their letter case
}

TEST_F(TexturesTest, LowerNumberWinsWhateverTheSectionOrder) {
  Picture("red.bmp", MakeBmp(Red, {}));
  Picture("blue.bmp", MakeBmp(Blue, {}));
  // Entry 2 stands first in the text, so loading in file order would leave the blue picture under
  // Sky3.
  Catalogue("[GENERAL]\nCount=2\n" + Entry(2, "blue.bmp", "Sky3") + Entry(1, "red.bmp", "Sky3"));
  EXPECT_TRUE(Load());
  EXPECT_EQ(FLib.Count(), 1);
  EXPECT_EQ(PictureOf("Sky3").Pixels, Red.Pixels);
}

TEST_F(TexturesTest, ValuesAreTrimmed) {
  const TImage sky = Solid(16, 16, 40, 120, 220);
  Picture("sky.jpg", EncodeJpeg(sky));
  Catalogue("[GENERAL]\nCount=1\n[TEXTURE1]\nFileName=  sky.jpg\t \nMaterialName= \tSky3  \n");
  EXPECT_TRUE(Load());
  ASSERT_EQ(Names(), std::vector<std::string>{"Sky3"});
  const TImage& picture = PictureOf("Sky3");
  ASSERT_EQ(picture.Width, 16);
  // JPEG is lossy, hence the tolerance of 4. Red 40 and blue 220 lie far enough apart for swapped
  // channels to show.
  EXPECT_NEAR(picture.Pixels[0], 40, 4);
  EXPECT_NEAR(picture.Pixels[2], 220, 4);
}

TEST_F(TexturesTest, TargaPicturesAreCutOutAndUnlit) {
  // A tree on a magenta ground: the ground colour of the top-left pixel becomes clear.
  const TImage tree = MakeImage(2, 2, {{255, 0, 255, 255}, {0, 128, 0, 255}, {255, 0, 255, 255}, {90, 60, 30, 255}});
  Picture("Tree.TGA", MakeTga(tree, {}));
  Picture("tree.bmp", MakeBmp(tree, {}));
  // Only the last extension decides: this name contains .tga but must load as a plain bitmap.
  Picture("tree.tga.bmp", MakeBmp(tree, {}));
  Catalogue("[GENERAL]\nCount=3\n" + Entry(1, "Tree.TGA", "TreeTga") + Entry(2, "tree.bmp", "TreeBmp") +
            Entry(3, "tree.tga.bmp", "TreeTgaBmp"));
  EXPECT_TRUE(Load());
  ASSERT_EQ(FLib.Count(), 3);

  const TGLLibMaterial& cut = *FLib.Find("TreeTga");
  EXPECT_EQ(cut.Blending, TBlendingMode::bmTransparency);
  EXPECT_EQ(cut.TextureMode, TTextureMode::tmReplace);
  EXPECT_TRUE(cut.NoLighting);
  EXPECT_TRUE(cut.TextureEnabled);
  // Pixels take four bytes each, so the alphas of the four pixels are at 3, 7, 11 and 15.
  const std::vector<uint8_t> alphas{cut.Picture->Pixels[3], cut.Picture->Pixels[7], cut.Picture->Pixels[11],
                                    cut.Picture->Pixels[15]};
  EXPECT_EQ(alphas, (std::vector<uint8_t>{0, 255, 0, 255}));

  for (const char* name : {"TreeBmp", "TreeTgaBmp"}) {
    const TGLLibMaterial& plain = *FLib.Find(name);
    SCOPED_TRACE(name);
    EXPECT_EQ(plain.Blending, TBlendingMode::bmOpaque);
    EXPECT_EQ(plain.TextureMode, TTextureMode::tmModulate);
    EXPECT_FALSE(plain.NoLighting);
    // The bitmaps keep their magenta pixels opaque, since the cut-out belongs to Targa files
    // alone.
    EXPECT_EQ(plain.Picture->Pixels, tree.Pixels);
  }
}

TEST_F(TexturesTest, OnlyNumbersWithoutLeadingZerosUpToCount) {
  Picture("a.bmp", MakeBmp(Red, {}));
  // The section name may be in lower case, but its number must be plain digits from 1 to 3. No
  // valid TEXTURE3 exists, and that gap is passed over.
  Catalogue("[GENERAL]\nCount=3\n" + Entry(1, "a.bmp", "One") + "[TEXTURE01]\nFileName=a.bmp\nMaterialName=ZeroOne\n" +
            "[texture2]\nFileName=a.bmp\nMaterialName=Two\n" + "[TEXTURE3x]\nFileName=a.bmp\nMaterialName=Junk\n" +
            "[TEXTURE-3]\nFileName=a.bmp\nMaterialName=Minus\n" + Entry(4, "a.bmp", "Four") +
            Entry(0, "a.bmp", "Zero") + "[TEXTURE]\nFileName=a.bmp\nMaterialName=Bare\n");
  EXPECT_TRUE(Load());
  EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(TexturesTest, HugeCountCostsNothing) {
  Picture("a.bmp", MakeBmp(Red, {}));
  // The loader can't try every number up to two billion within the time limit below. The last
  // number equal to Count is accepted, one more is not, and the twenty-digit number must not wrap
  // round to a valid one.
  Catalogue("[GENERAL]\nCount=2000000000\n" + Entry(2000000000, "a.bmp", "Last") + Entry(7, "a.bmp", "Seventh") +
            Entry(2000000001, "a.bmp", "Beyond") + "[TEXTURE99999999999999999999]\nFileName=a.bmp\nMaterialName=Long\n");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Load());
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
  // Seventh comes first although it is written second: materials are added by rising number.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Seventh", "Last"}));
}

TEST_F(TexturesTest, UnusableEntriesAreSkippedAndTheRestLoads) {
  Picture("a.bmp", MakeBmp(Red, {}));
  Picture("broken.bmp", TBytes{'B', 'M', 0, 0});
  // Valid bitmap data under a .gif name, so the entry is refused for its extension and not its
  // content.
  Picture("picture.gif", MakeBmp(Red, {}));
  Picture("sub/deeper/b.bmp", MakeBmp(Blue, {}));
  // A folder with a picture's name exists on disk but can't be read as a file.
  std::filesystem::create_directories(FFolder.Path() + "folder.bmp");
  Catalogue("[GENERAL]\nCount=9\n" + Entry(1, "missing.bmp", "Missing") + Entry(2, "", "NoFile") +
            Entry(3, "a.bmp", "") + Entry(4, "broken.bmp", "Broken") + Entry(5, "picture.gif", "Gif") +
            Entry(6, "folder.bmp", "Folder") + Entry(7, "/a.bmp", "Absolute") +
            Entry(8, "sub\\deeper\\b.bmp", "Backslashes") + Entry(9, "a.bmp", "Last"));
  EXPECT_TRUE(Load());
  // A leading slash still leads to a.bmp in the texture folder, and backslashes work as folder
  // separators.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Absolute", "Backslashes", "Last"}));
  EXPECT_EQ(PictureOf("Backslashes").Pixels, Blue.Pixels);
}

namespace {

// Names in the catalogue as a case-blind file system takes them: each picture is found,
// whatever the letter case of its name and folders.
struct TCaseBlindCase {
  // Becomes part of the test's name, so GoogleTest allows only letters, digits and underscores
  // here.
  const char* Name;
  std::string OnDisk;     // the picture's path in the folder
  std::string Listed;     // its FileName in the catalogue
  bool Targa;             // cut out and unlit
};

class TexturesCaseBlind : public TexturesTest, public testing::WithParamInterface<TCaseBlindCase> {};

TEST_P(TexturesCaseBlind, PictureFoundWhateverTheLetterCase) {
  const TCaseBlindCase& c = GetParam();
  const TImage grass = Solid(2, 2, 20, 140, 30);
  // The flag picks the encoder, so it must agree with the extension in OnDisk.
  Picture(c.OnDisk, c.Targa ? MakeTga(grass, {}) : MakeBmp(grass, {}));
  Catalogue("[GENERAL]\nCount=1\n" + Entry(1, c.Listed, "Grass"));
  WarningLog::Clear();
  EXPECT_TRUE(Load());
  const TGLLibMaterial* material = FLib.Find("Grass");
  ASSERT_NE(material, nullptr);
  EXPECT_TRUE(material->TextureEnabled);
  ASSERT_NE(material->Picture, nullptr);
  // Byte 1 is the first pixel's green, which is 140 for both formats because cutting out a Targa
  // changes its alpha.
  EXPECT_EQ(material->Picture->Pixels[1], 140);
  EXPECT_EQ(material->NoLighting, c.Targa);
  // A difference in letter case alone is not worth a warning.
  EXPECT_TRUE(WarningLog::Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TexturesCaseBlind,
    testing::Values(TCaseBlindCase{"UpperName", "grass.bmp", "GRASS.BMP", false},
                    TCaseBlindCase{"LowerName", "Grass.BMP", "grass.bmp", false},
                    TCaseBlindCase{"Folders", "Ground/Лето/grass.tga", "ground\\ЛЕТО\\Grass.Tga", true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

TEST_F(TexturesTest, CatalogueFoundWhateverTheLetterCase) {
  Picture("a.bmp", MakeBmp(Red, {}));
  // Written directly because the Catalogue helper uses the lower-case name.
  WriteText(FFolder.Path() + "TEXTURES.INI", "[GENERAL]\nCount=1\n" + Entry(1, "a.bmp", "A"));
  EXPECT_TRUE(Load());
  EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

// Each entry that gives no material is one line of the warning log, naming the catalogue
// (or the picture that does not decode) and why.
TEST_F(TexturesTest, EachSkippedEntryIsReportedOnce) {
  AddBuiltInMaterials(FLib, nullptr, nullptr, nullptr);
  Picture("a.bmp", MakeBmp(Red, {}));
  Picture("broken.bmp", TBytes{'B', 'M', 0, 0});
  const std::string catalogue = FFolder.Path() + "textures.ini";
  // Each pair holds the file a line must start with and the reason it must contain, in entry
  // order. Seven entries give six lines: entry 6 loads, and entry 7 then finds Sky3 taken.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {catalogue, "TEXTURE1 skipped: no picture file missing.bmp"},
      {catalogue, "TEXTURE2 skipped: no FileName"},
      {catalogue, "TEXTURE3 skipped: no MaterialName"},
      {catalogue, "TEXTURE4 skipped: material Clover already exists"},
      {FFolder.Path() + "broken.bmp", "BMP"},
      {catalogue, "TEXTURE7 skipped: material Sky3 already exists"}};
  // A value of one blank is trimmed to nothing and counts as missing, as entries 2 and 3 show.
  Catalogue("[GENERAL]\nCount=7\n" + Entry(1, "missing.bmp", "M") + Entry(2, " ", "N") +
            Entry(3, "a.bmp", " ") + Entry(4, "a.bmp", "Clover") + Entry(5, "broken.bmp", "B") +
            Entry(6, "a.bmp", "Sky3") + Entry(7, "a.bmp", "Sky3"));
  WarningLog::Clear();
  EXPECT_TRUE(Load());
  const std::vector<std::string> lines = WarningLog::Lines();
  // Stops the test on a different count, so that the loop can't index past the end of the log.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // Searching backwards from position 0 can match only at the start of the line.
    EXPECT_EQ(lines[i].rfind(expected[i].first + ": ", 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find(expected[i].second), std::string::npos) << lines[i];
  }
}
