// The SMD reader: the optional links, and damaged input giving an error value.
#include "engine/actor/SmdReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// A complete, valid start that most cases build on: a root with parent -1, a child whose quoted
// name contains a space, and one frame that poses both. A case appends a section to it, so a
// refusal comes from the appended text and not from the nodes or the first frame.
const std::string Header =
    "version 1\n"
    "nodes\n"
    "0 \"root\" -1\n"
    "1 \"arm bone\" 0\n"
    "end\n"
    "skeleton\n"
    "time 0\n"
    "0 0 0 0 0 0 0\n"
    "1 0 0 1 0 0 0\n"
    "end\n";

TEST(SmdReader, ReadsVerticesWithAndWithoutLinks) {
  // A vertex line holds a bone, three position and three normal numbers, and two texture
  // coordinates, then an optional link count with bone and weight pairs. The second vertex has
  // count 2: bone 0 at 0.25 and bone 1 at 0.75. The third writes a count of 0, which must read the
  // same as no count.
  const std::string text = Header +
                           "triangles\n"
                           "robot.bmp\n"
                           "0 1 2 3 0 0 1 0.25 0.75\n"
                           "1 1 2 3 0 0 1 0.5 0.5 2 0 0.25 1 0.75\n"
                           "0 1 2 3 0 0 1 1 1 0\n"
                           "end\n";
  TSmdModel m;
  const TSmdResult r = ParseSmd(text, m);
  ASSERT_TRUE(r) << r.Error;
  ASSERT_EQ(m.Bones.size(), 2u);
  EXPECT_EQ(m.Bones[1].Name, "arm bone");
  EXPECT_EQ(m.Bones[1].Parent, 0);
  ASSERT_EQ(m.Triangles.size(), 1u);
  const TSmdTriangle& t = m.Triangles[0];
  EXPECT_EQ(t.Material, "robot.bmp");
  EXPECT_TRUE(t.Vertices[0].Links.empty());
  EXPECT_EQ(t.Vertices[0].TexCoord, glm::vec2(0.25f, 0.75f));
  ASSERT_EQ(t.Vertices[1].Links.size(), 2u);
  EXPECT_EQ(t.Vertices[1].Links[1].Bone, 1);
  EXPECT_FLOAT_EQ(t.Vertices[1].Links[1].Weight, 0.75f);
  EXPECT_TRUE(t.Vertices[2].Links.empty());
}

TEST(SmdReader, BoneLeftOutOfATimeBlockKeepsItsPreviousPose) {
  // The second skeleton section adds to the frames of Header, and its repeated "time 0" starts a
  // new frame, so there are 3. Frame 2 lists only bone 0. Bone 1 must then keep x = 5 from frame
  // 1, not the pose (0, 0, 1) it had in frame 0.
  const std::string text = Header + "skeleton\ntime 0\n1 5 0 0 0 0 0\ntime 1\n0 1 0 0 0 0 0\nend\n";
  TSmdModel m;
  ASSERT_TRUE(ParseSmd(text, m));
  ASSERT_EQ(m.Frames.size(), 3u);
  EXPECT_EQ(m.Frames[2][1].Position, glm::vec3(5, 0, 0));
  EXPECT_EQ(m.Frames[2][0].Position, glm::vec3(1, 0, 0));
}

TEST(SmdReader, HugeTimeNumberAllocatesNothingExtra) {
  TSmdModel m;
  // Frames are counted by time blocks, not by the number after "time", so this one block makes one
  // frame. The number still fits a 32-bit int, unlike the one in the "huge time" case.
  ASSERT_TRUE(ParseSmd("version 1\nnodes\n0 a -1\nend\nskeleton\ntime 2000000000\n0 0 0 0 0 0 0\nend\n", m));
  EXPECT_EQ(m.Frames.size(), 1u);
}

struct TBadCase {
  // Also becomes the test's name once other characters are turned into underscores, so two cases
  // must not differ only in punctuation.
  const char* What;
  std::string Text;
};

// Puts the line under test first in an otherwise valid triangle, so only that line can be the
// cause of an error.
std::string Tri(const std::string& vertexLine) {
  return Header + "triangles\nm\n" + vertexLine + "\n0 0 0 0 0 0 1 0 0\n0 0 0 0 0 0 1 0 0\nend\n";
}

class SmdReaderBad : public testing::TestWithParam<TBadCase> {};

TEST_P(SmdReaderBad, GivesAnErrorAndAnEmptyModel) {
  TSmdModel m;
  // A failed parse must clear what the caller's model held before, even when the text fails at
  // once, as the empty one does.
  m.Bones.push_back({"stale", -1});
  const TSmdResult r = ParseSmd(GetParam().Text, m);
  EXPECT_FALSE(r);
  EXPECT_NE(r.Error.find("line "), std::string::npos) << r.Error;
  EXPECT_TRUE(m.Bones.empty() && m.Frames.empty() && m.Triangles.empty());
}

// Builds a chain in which node i hangs from node i - 1 and node 0 gets parent -1. Ids are in order
// and parents come first, so the number of nodes is the only thing a reader can object to.
std::string ManyNodes(int n) {
  std::string s = "version 1\nnodes\n";
  for (int i = 0; i < n; ++i) s += std::to_string(i) + " b " + std::to_string(i - 1) + "\n";
  return s + "end\n";
}

// Each text breaks one rule. In the link cases "2 1 1" promises two pairs and gives one, while "1
// 1 0.5 0 0.5" promises one and gives two. The value 1e30 is a finite float, so a check for NaN
// and infinity alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Table, SmdReaderBad,
    testing::Values(
        TBadCase{"empty", ""},
        TBadCase{"no version", "nodes\n0 a -1\nend\n"},
        TBadCase{"version 2", "version 2\n"},
        TBadCase{"truncated in a triangle", Header + "triangles\nm\n0 0 0 0 0 0 1 0 0\n"},
        TBadCase{"triangle cut by end", Header + "triangles\nm\n0 0 0 0 0 0 1 0 0\nend\n"},
        TBadCase{"triangle list never ends",
                 Header + "triangles\nm\n0 0 0 0 0 0 1 0 0\n0 0 0 0 0 0 1 0 0\n0 0 0 0 0 0 1 0 0\n"},
        TBadCase{"nodes never end", "version 1\nnodes\n0 a -1\n"},
        TBadCase{"unknown bone in skeleton", Header + "skeleton\ntime 1\n7 0 0 0 0 0 0\nend\n"},
        TBadCase{"unknown vertex bone", Tri("9 0 0 0 0 0 1 0 0")},
        TBadCase{"unknown link bone", Tri("0 0 0 0 0 0 1 0 0 1 5 1")},
        TBadCase{"link count too big", Tri("0 0 0 0 0 0 1 0 0 2 1 1")},
        TBadCase{"link count too small", Tri("0 0 0 0 0 0 1 0 0 1 1 0.5 0 0.5")},
        TBadCase{"NaN position", Tri("0 nan 0 0 0 0 1 0 0")},
        TBadCase{"infinite normal", Tri("0 0 0 0 inf 0 1 0 0")},
        TBadCase{"huge number", Tri("0 1e30 0 0 0 0 1 0 0")},
        TBadCase{"NaN rotation", Header + "skeleton\ntime 1\n0 0 0 0 0 nan 0\nend\n"},
        TBadCase{"too few vertex numbers", Tri("0 0 0 0 0 0 1 0")},
        TBadCase{"huge time", Header + "skeleton\ntime 99999999999999999999\nend\n"},
        TBadCase{"negative time", Header + "skeleton\ntime -1\nend\n"},
        TBadCase{"pose before time", "version 1\nnodes\n0 a -1\nend\nskeleton\n0 0 0 0 0 0 0\nend\n"},
        TBadCase{"parent cycle", "version 1\nnodes\n0 a 1\n1 b 0\nend\n"},
        TBadCase{"own parent", "version 1\nnodes\n0 a 0\nend\n"},
        TBadCase{"ids out of order", "version 1\nnodes\n1 a -1\nend\n"},
        TBadCase{"too many nodes", ManyNodes(SmdMaxBones + 1)},
        TBadCase{"nodes twice", Header + "nodes\n0 a -1\nend\n"},
        TBadCase{"triangles without nodes", "version 1\ntriangles\nend\n"}),
    [](const testing::TestParamInfo<TBadCase>& info) {
      std::string name;
      // GoogleTest takes only letters, digits and underscores in a parameter name: "NaN position"
      // becomes "NaN_position".
      for (const char c : std::string(info.param.What)) name += std::isalnum(c) ? c : '_';
      return name;
    });

TEST(SmdReader, FramesBeyondThePoseBoundAreRefused) {
  std::string text = ManyNodes(SmdMaxBones) + "skeleton\n";
  // The smallest frame count whose poses exceed the bound: with a bound of 100 and 8 bones it
  // would be 13 frames, or 104 poses. The time blocks list no poses, so an empty block must count
  // for every bone.
  const size_t frames = SmdMaxPoses / SmdMaxBones + 1;
  for (size_t i = 0; i < frames; ++i) text += "time 0\n";
  text += "end\n";
  TSmdModel m;
  const TSmdResult r = ParseSmd(text, m);
  EXPECT_FALSE(r);
  EXPECT_NE(r.Error.find("too many"), std::string::npos) << r.Error;
}

TEST(SmdReader, MissingFileIsAnError) {
  TSmdModel m;
  const TSmdResult r = ReadSmdFile("/nonexistent/folder/bot.smd", m);
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.Error.empty());
}

// The robot description may name "Walk.SMD" for a file saved as walk.smd.
TEST(SmdReader, FileFoundWhateverTheLetterCase) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("smd_case_" + std::to_string(getpid()));
  fs::create_directories(folder / "Anims");
  std::ofstream(folder / "Anims" / "walk.smd") << Header;
  TSmdModel m;
  // Both the folder and the file differ in case from what is on disk, so matching the last name
  // alone would not be enough on a case-sensitive file system.
  const TSmdResult r = ReadSmdFile((folder / "anims" / "Walk.SMD").string(), m);
  EXPECT_TRUE(r) << r.Error;
  EXPECT_EQ(m.Bones.size(), 2u);
  fs::remove_all(folder);
}

}  // namespace
