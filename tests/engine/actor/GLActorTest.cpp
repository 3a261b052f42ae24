// The actor: loading and entry names, root translation made static, playing (interpolation,
// looping, switching, standing still), skinning with and without links, bad files.
#include "engine/actor/GLActor.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// Two bones: "root" at the origin and "tip" one unit up (Z) from it, at rest; the
// triangles follow.
const std::string kTwoBones =
    "version 1\n"
    "nodes\n"
    "0 \"root\" -1\n"
    "1 \"tip\" 0\n"
    "end\n"
    "skeleton\n"
    "time 0\n"
    "0 0 0 0 0 0 0\n"
    "1 0 0 1 0 0 0\n"
    "end\n"
    "triangles\n";

// Vertex 0 rides on the root, vertex 1 on the tip, vertex 2 is shared half and half
// through links.
const std::string BaseSmd = kTwoBones +
    "robot\n"
    "0 1 0 0 1 0 0 0 0\n"
    "1 1 0 1 1 0 0 1 0\n"
    "1 1 0 2 1 0 0 1 1 2 0 0.5 1 0.5\n"
    "end\n";

class ActorTest : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    FDir = fs::temp_directory_path() / ("actor-test-" + std::to_string(rd()));
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = FDir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  // An animation file with one "time" block per root position; the tip turns about Z
  // by the given angles.
  std::string WriteAnimation(const std::string& name, const std::vector<glm::vec3>& root,
                             const std::vector<float>& tipTurn = {}) {
    std::string s = "version 1\nnodes\n0 \"root\" -1\n1 \"tip\" 0\nend\nskeleton\n";
    for (size_t i = 0; i < root.size(); ++i) {
      const float turn = i < tipTurn.size() ? tipTurn[i] : 0.0f;
      s += "time " + std::to_string(i) + "\n";
      s += "0 " + std::to_string(root[i].x) + " " + std::to_string(root[i].y) + " " +
           std::to_string(root[i].z) + " 0 0 0\n";
      s += "1 0 0 1 0 0 " + std::to_string(turn) + "\n";
    }
    return Write(name, s + "end\n");
  }

  void LoadBase(TGLActor& a) { ASSERT_TRUE(a.LoadFromFile(Write("base.smd", BaseSmd))) << a.LastError(); }

  // Plays to a frame position of the current animation from its first frame.
  static void Advance(TGLActor& a, double frames) { a.DoProgress(frames * a.Interval / 1000.0); }

  static glm::vec3 Vertex(const TGLActor& a, int i) { return a.SkinnedVertices()[static_cast<size_t>(i)].Position; }

  fs::path FDir;
};

void ExpectNear(const glm::vec3& got, const glm::vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(ActorTest, EveryFileAppendsAnEntryNamedUpToTheFirstDot) {
  TGLActor a;
  ASSERT_TRUE(a.LoadFromFile(Write("bot.v1.smd", BaseSmd)));
  fs::create_directories(FDir / "anims.d");
  ASSERT_TRUE(a.AddDataFromFile(WriteAnimation("anims.d/walk.fast.SMD", {{0, 0, 0}, {1, 0, 0}})));
  ASSERT_EQ(a.Animations().size(), 2u);
  EXPECT_EQ(a.Animations()[0].Name, "bot");
  EXPECT_EQ(a.Animations()[0].StartFrame, 0);
  EXPECT_EQ(a.Animations()[0].EndFrame, 0);
  EXPECT_EQ(a.Animations()[1].Name, "walk");
  EXPECT_EQ(a.Animations()[1].StartFrame, 1);
  EXPECT_EQ(a.Animations()[1].EndFrame, 2);
  EXPECT_EQ(a.FrameCount(), 3);
}

TEST_F(ActorTest, TextureRowsCountFromTheTopOfThePicture) {
  TGLActor a;
  LoadBase(a);
  // The file gives v = 0, 0, 1 counted up from the picture's bottom.
  EXPECT_EQ(a.SkinnedVertices()[0].TexCoord, glm::vec2(0, 1));
  EXPECT_EQ(a.SkinnedVertices()[1].TexCoord, glm::vec2(1, 1));
  EXPECT_EQ(a.SkinnedVertices()[2].TexCoord, glm::vec2(1, 0));
}

TEST_F(ActorTest, MeshExtentsAreTheReferencePoseBox) {
  TGLActor a;
  glm::vec3 lo;
  glm::vec3 hi;
  a.MeshExtents(lo, hi);
  EXPECT_EQ(lo, glm::vec3(0.0f));
  EXPECT_EQ(hi, glm::vec3(0.0f));
  LoadBase(a);
  a.MeshExtents(lo, hi);
  EXPECT_EQ(lo, glm::vec3(1, 0, 0));
  EXPECT_EQ(hi, glm::vec3(1, 0, 2));
}

TEST_F(ActorTest, RootTranslationMadeStaticLosesItsShareOfTheDrift) {
  TGLActor a;
  LoadBase(a);
  ASSERT_TRUE(a.AddDataFromFile(WriteAnimation("walk.smd", {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {6, 0, 3}},
                                               {0.0f, 0.3f, 0.6f, 0.9f})));
  a.MakeSkeletalTranslationStatic(1);
  a.AnimationMode = TActorAnimationMode::aamPlayOnce;
  a.SwitchToAnimation("walk");
  // Drift (6, 0, 3) over three frames: frame i loses i/3 of it.
  const glm::vec3 want[] = {{0, 0, 0}, {-1, 0, -1}, {-1, 0, -2}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ExpectNear(Vertex(a, 0), glm::vec3(1, 0, 0) + want[i]);
    // The tip keeps its own motion: only the root is corrected.
    const float turn = 0.3f * static_cast<float>(i);
    ExpectNear(Vertex(a, 1), glm::vec3(std::cos(turn), std::sin(turn), 1) + want[i]);
    Advance(a, 1.0);
  }
}

TEST_F(ActorTest, RootTranslationUnchangedWithoutARange) {
  TGLActor a;
  LoadBase(a);
  ASSERT_TRUE(a.AddDataFromFile(WriteAnimation("hop.smd", {{0, 0, 0}, {0, 0, 4}})));
  a.Animations()[1].StartFrame = 2;  // F1 <= F0
  a.Animations()[1].EndFrame = 1;
  a.MakeSkeletalTranslationStatic(1);
  a.MakeSkeletalTranslationStatic(0);  // the base entry has one frame
  a.MakeSkeletalTranslationStatic(7);  // no such entry
  a.Animations()[1] = {"hop", 1, 2};
  a.AnimationMode = TActorAnimationMode::aamPlayOnce;
  a.SwitchToAnimation("hop");
  Advance(a, 1.0);
  ExpectNear(Vertex(a, 0), glm::vec3(1, 0, 4));
}

TEST_F(ActorTest, FrameMidpointInterpolatesPositionAndRotation) {
  TGLActor a;
  LoadBase(a);
  const float quarter = glm::half_pi<float>();
  ASSERT_TRUE(a.AddDataFromFile(WriteAnimation("turn.smd", {{0, 0, 0}, {2, 0, 0}}, {0.0f, quarter})));
  a.SwitchToAnimation("turn");
  Advance(a, 0.5);
  EXPECT_DOUBLE_EQ(a.CurrentFrame(), 1.5);
  ExpectNear(Vertex(a, 0), glm::vec3(2, 0, 0));
  // Halfway through a quarter turn the tip's vertex points 45 degrees round; its length
  // stays 1, which a plain blend of matrices would shrink.
  const float h = std::sqrt(0.5f);
  ExpectNear(Vertex(a, 1), glm::vec3(1 + h, h, 1));
  ExpectNear(a.SkinnedVertices()[1].Normal, glm::vec3(h, h, 0));
}

TEST_F(ActorTest, LoopWrapsBackToTheFirstFrame) {
  TGLActor a;
  LoadBase(a);
  ASSERT_TRUE(a.AddDataFromFile(WriteAnimation("walk.smd", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}})));
  a.AnimationMode = TActorAnimationMode::aamLoop;
  a.SwitchToAnimation("walk");
  Advance(a, 2.0);
  Advance(a, 2.5);  // 4.5 frames into a loop of 3
  EXPECT_NEAR(a.CurrentFrame(), 1 + 1.5, 1e-9);
  ExpectNear(Vertex(a, 0), glm::vec3(2.5f, 0, 0));
}

TEST_F(ActorTest, SwitchRestartsAtTheFirstFrameAndUnknownNamesChangeNothing) {
  TGLActor a;
  LoadBase(a);
  ASSERT_TRUE(a.AddDataFromFile(WriteAnimation("stand.smd", {{0, 0, 0}, {0, 0, 1}})));
  ASSERT_TRUE(a.AddDataFromFile(WriteAnimation("move.smd", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})));
  a.SwitchToAnimation("move");
  EXPECT_EQ(a.CurrentAnimation(), "move");
  Advance(a, 1.5);
  EXPECT_NEAR(a.CurrentFrame(), 4.5, 1e-9);

  const unsigned long long before = a.Revision();
  a.SwitchToAnimation("jump");
  EXPECT_EQ(a.CurrentAnimation(), "move");
  EXPECT_NEAR(a.CurrentFrame(), 4.5, 1e-9);
  EXPECT_EQ(a.Revision(), before);

  a.SwitchToAnimation("move");  // the one already playing starts over
  EXPECT_EQ(a.CurrentFrame(), 3.0);
  EXPECT_NE(a.Revision(), before);
  ExpectNear(Vertex(a, 0), glm::vec3(1, 0, 0));

  a.SwitchToAnimation("stand");
  EXPECT_EQ(a.CurrentAnimation(), "stand");
  EXPECT_EQ(a.CurrentFrame(), 1.0);
}

TEST_F(ActorTest, IntervalBelowOneStandsStill) {
  TGLActor a;
  LoadBase(a);
  ASSERT_TRUE(a.AddDataFromFile(WriteAnimation("walk.smd", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})));
  a.SwitchToAnimation("walk");
  for (const int interval : {0, -5}) {
    a.Interval = interval;
    const unsigned long long before = a.Revision();
    a.DoProgress(0.5);
    EXPECT_EQ(a.CurrentFrame(), 1.0);
    EXPECT_EQ(a.Revision(), before);
  }
  a.Interval = 1;
  a.DoProgress(0.0005);
  EXPECT_NEAR(a.CurrentFrame(), 1.5, 1e-9);
}

TEST_F(ActorTest, SkinsOnlyWhenTheShownFrameChanges) {
  TGLActor a;
  LoadBase(a);
  const unsigned long long before = a.Revision();
  a.DoProgress(0.1);  // the base entry has one frame
  EXPECT_EQ(a.Revision(), before);
  ASSERT_TRUE(a.AddDataFromFile(WriteAnimation("walk.smd", {{0, 0, 0}, {1, 0, 0}})));
  a.SwitchToAnimation("walk");
  const unsigned long long switched = a.Revision();
  a.DoProgress(0.01);
  EXPECT_NE(a.Revision(), switched);
}

// A square of two triangles sharing the edge from (1,0,0) to (0,1,0); the second triangle
// gives (0,1,0) another texture coordinate, so that corner is a vertex of its own.
const std::string SquareSmd = kTwoBones +
    "robot\n"
    "0 0 0 0 0 0 1 0 0\n"
    "0 1 0 0 0 0 1 1 0\n"
    "1 0 1 0 0 0 1 0 1\n"
    "robot\n"
    "0 1 0 0 0 0 1 1 0\n"
    "1 1 1 0 0 0 1 1 1\n"
    "1 0 1 0 0 0 1 0.5 1\n"
    "end\n";

TEST_F(ActorTest, IndexedMeshSharesCornersAndDrawsTheSameTriangles) {
  TGLActor a;
  ASSERT_TRUE(a.LoadFromFile(Write("square.smd", SquareSmd))) << a.LastError();
  ASSERT_TRUE(a.AddDataFromFile(WriteAnimation("bend.smd", {{0, 0, 0}, {0, 0, 0}}, {0, 1.0f})));
  a.SwitchToAnimation("bend");
  ASSERT_EQ(a.MeshIndices().size(), 6u);
  // (1,0,0) is shared; (0,1,0) is not, its texture coordinates differ.
  EXPECT_EQ(a.SkinnedMeshVertices().size(), 5u);
  EXPECT_EQ(a.MeshIndices()[3], a.MeshIndices()[1]);
  EXPECT_NE(a.MeshIndices()[5], a.MeshIndices()[2]);
  // In the reference pose and after the tip has turned, each indexed corner is the
  // triangle list's corner.
  for (const double frames : {0.0, 0.5}) {
    Advance(a, frames);
    const auto& list = a.SkinnedVertices();
    const auto& shared = a.SkinnedMeshVertices();
    ASSERT_EQ(list.size(), 6u);
    for (size_t c = 0; c < list.size(); ++c) {
      SCOPED_TRACE("corner " + std::to_string(c) + " after " + std::to_string(frames));
      const auto& v = shared[a.MeshIndices()[c]];
      ExpectNear(v.Position, list[c].Position);
      ExpectNear(v.Normal, list[c].Normal);
      EXPECT_EQ(v.TexCoord, list[c].TexCoord);
    }
  }
  // The turn moved the tip's corners: the indexed vertices followed the pose.
  EXPECT_GT(glm::distance(a.SkinnedMeshVertices()[a.MeshIndices()[4]].Position,
                          glm::vec3(1, 1, 0)),
            0.1f);
}

TEST_F(ActorTest, SkinnedVertexFollowsItsBoneWithAndWithoutLinks) {
  TGLActor a;
  LoadBase(a);
  // Reference pose: vertices as the file gives them.
  ExpectNear(Vertex(a, 0), glm::vec3(1, 0, 0));
  ExpectNear(Vertex(a, 1), glm::vec3(1, 0, 1));
  ExpectNear(Vertex(a, 2), glm::vec3(1, 0, 2));
  const float quarter = glm::half_pi<float>();
  ASSERT_TRUE(a.AddDataFromFile(WriteAnimation("bend.smd", {{0, 0, 5}}, {quarter})));
  a.SwitchToAnimation("bend");
  // No links: the tip's vertex turns with the tip about Z and rides up with the root.
  ExpectNear(Vertex(a, 1), glm::vec3(0, 1, 6));
  ExpectNear(a.SkinnedVertices()[1].Normal, glm::vec3(0, 1, 0));
  // Links half root, half tip: the mean of both bones' placements of (1, 0, 2).
  ExpectNear(Vertex(a, 2), (glm::vec3(1, 0, 7) + glm::vec3(0, 1, 7)) * 0.5f);
  EXPECT_NEAR(glm::length(a.SkinnedVertices()[2].Normal), 1.0f, 1e-5f);
}

TEST_F(ActorTest, LinksShortOfOneLeaveTheRestToTheParentBone) {
  TGLActor a;
  std::string smd = BaseSmd;
  smd.replace(smd.find("2 0 0.5 1 0.5"), 13, "1 0 0.25");  // 0.25 root, 0.75 tip (parent)
  ASSERT_TRUE(a.LoadFromFile(Write("base.smd", smd))) << a.LastError();
  ASSERT_TRUE(a.AddDataFromFile(WriteAnimation("bend.smd", {{0, 0, 0}}, {glm::half_pi<float>()})));
  a.SwitchToAnimation("bend");
  ExpectNear(Vertex(a, 2), glm::vec3(1, 0, 2) * 0.25f + glm::vec3(0, 1, 2) * 0.75f);
}

TEST_F(ActorTest, AnimationBonesAreMatchedByName) {
  TGLActor a;
  LoadBase(a);
  // Other order, an extra bone, and no "root": the root keeps its reference pose.
  const std::string s =
      "version 1\nnodes\n0 \"extra\" -1\n1 \"tip\" 0\nend\nskeleton\ntime 0\n"
      "0 9 9 9 0 0 0\n1 0 0 3 0 0 0\nend\n";
  ASSERT_TRUE(a.AddDataFromFile(Write("grow.smd", s)));
  a.SwitchToAnimation("grow");
  ExpectNear(Vertex(a, 0), glm::vec3(1, 0, 0));
  ExpectNear(Vertex(a, 1), glm::vec3(1, 0, 3));
}

// The reason of a failed load is put after the file's name in the warning log, so it
// says why without naming the file a second time.
TEST_F(ActorTest, FailedLoadsGiveTheReasonWithoutTheFileName) {
  struct Case {
    const char* Name;
    const char* Text;  // nullptr: no file
    const char* Reason;
  };
  const Case cases[] = {
      {"missing.smd", nullptr, "cannot be opened"},
      {"mesh.glsm", BaseSmd.c_str(), "not an SMD file"},
      {"bones.smd", "version 1\nnodes\n0 \"root\" -1\nend\n", "no skeleton frames"},
      {"cut.smd", "version 1\nnodes\n0 \"root\" -1\n", "line "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = c.Text ? Write(c.Name, c.Text) : (FDir / c.Name).string();
    TGLActor a;
    EXPECT_FALSE(a.LoadFromFile(path));
    EXPECT_EQ(a.LastError().rfind(c.Reason, 0), 0u) << a.LastError();
    EXPECT_EQ(a.LastError().find(c.Name), std::string::npos) << a.LastError();
    LoadBase(a);
    EXPECT_FALSE(a.AddDataFromFile(path));
    EXPECT_EQ(a.LastError().rfind(c.Reason, 0), 0u) << a.LastError();
    EXPECT_EQ(a.LastError().find(c.Name), std::string::npos) << a.LastError();
  }
}

TEST_F(ActorTest, BadFilesGiveFalseAndAClearError) {
  TGLActor a;
  LoadBase(a);
  const size_t entries = a.Animations().size();
  const char* badAnimations[] = {
      "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\ntime 0\n0 0 0 0 0 0 0\n",
      "version 1\nnodes\n0 \"root\" -1\nend\nskeleton\ntime 0\n3 0 0 0 0 0 0\nend\n",
      "version 1\nnodes\n0 \"root\" -1\nend\n",  // no frames
  };
  for (const char* text : badAnimations) {
    EXPECT_FALSE(a.AddDataFromFile(Write("bad.smd", text)));
    EXPECT_FALSE(a.LastError().empty());
  }
  EXPECT_FALSE(a.AddDataFromFile((FDir / "missing.smd").string()));
  EXPECT_FALSE(a.AddDataFromFile(Write("walk.glsm", BaseSmd)));
  EXPECT_EQ(a.Animations().size(), entries);

  // A failed base load empties the actor.
  EXPECT_FALSE(a.LoadFromFile(Write("broken.smd", std::string(BaseSmd).substr(0, 120))));
  EXPECT_NE(a.LastError().find("line"), std::string::npos);
  EXPECT_EQ(a.FrameCount(), 0);
  EXPECT_TRUE(a.Animations().empty());
  EXPECT_TRUE(a.SkinnedVertices().empty());
  EXPECT_EQ(a.CurrentAnimation(), "");
  a.DoProgress(1.0);
  a.SwitchToAnimation("bot");
  // An animation needs a base to belong to.
  EXPECT_FALSE(a.AddDataFromFile(WriteAnimation("walk.smd", {{0, 0, 0}})));
}

TEST_F(ActorTest, ReloadKeepsTheRevisionMovingForward) {
  TGLActor a;
  LoadBase(a);
  const unsigned long long first = a.Revision();
  LoadBase(a);
  EXPECT_GT(a.Revision(), first);
}

}  // namespace
