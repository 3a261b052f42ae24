// The shipped robot under the scene's conventions: set up on a carrier the way the robot
// loads its description, it stands upright on the stack top, faces the heading, and its
// planted foot keeps pace with the carrier while walking.
#include "engine/actor/GLActor.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

fs::path BotFolder() {
  const char* data = std::getenv("KORVALIN_DATA");
  const fs::path root = data ? fs::path(data) : fs::path(__FILE__).parent_path() / "../../../data";
  return root / "models" / "Bot";
}

class RobotModel : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path folder = BotFolder();
    TIniFile ini((folder / "model.ini").string());
    FSpeedMove = ini.ReadInteger("MODEL", "SpeedMove", 10);
    FCarrier = FScene.Objects().AddNewChild<TGLDummyCube>();
    FActor = FCarrier->AddNewChild<TGLActor>();
    ASSERT_TRUE(FActor->LoadFromFile((folder / ini.ReadString("MODEL", "FileName", "")).string()))
        << FActor->LastError();
    FActor->Interval = ini.ReadInteger("MODEL", "Interval", 100);
    FActor->Scale = glm::vec3(ini.ReadFloat("SCALE", "X", 1), ini.ReadFloat("SCALE", "Y", 1),
                              ini.ReadFloat("SCALE", "Z", 1));
    glm::vec3 lo, hi;
    FActor->MeshExtents(lo, hi);
    FActor->Position = {0, (hi.z - lo.z) / 2 * FActor->Scale.z + 0.02f, 0};
    FActor->ResetRotations();
    FActor->Pitch(static_cast<float>(ini.ReadFloat("ROTATION", "Pith", 0)));
    FActor->Turn(static_cast<float>(ini.ReadFloat("ROTATION", "Turn", 0)));
    FActor->Roll(static_cast<float>(ini.ReadFloat("ROTATION", "Roll", 0)));
    const int count = ini.ReadInteger("MODEL", "CountAnimations", 0);
    for (int n = 1; n <= count; ++n) {
      const std::string section = "ANIMATION" + std::to_string(n);
      ASSERT_TRUE(FActor->AddDataFromFile((folder / ini.ReadString(section, "FileName", "")).string()))
          << FActor->LastError();
      FActor->MakeSkeletalTranslationStatic(static_cast<int>(FActor->Animations().size()) - 1);
      FActor->Animations().back().Name = ini.ReadString(section, "Name", "");
    }
  }

  glm::vec3 World(const glm::vec3& own) const {
    return glm::vec3(FActor->AbsoluteMatrix() * glm::vec4(own, 1.0f));
  }

  TGLScene FScene;
  TGLDummyCube* FCarrier = nullptr;
  TGLActor* FActor = nullptr;
  int FSpeedMove = 0;
};

TEST_F(RobotModel, HasTheThreeAnimationsAndAnAsciiDescription) {
  for (const char* name : {"stand", "move", "jump"}) {
    FActor->SwitchToAnimation(name);
    EXPECT_EQ(FActor->CurrentAnimation(), name);
  }
  std::ifstream in(BotFolder() / "model.ini", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  for (const char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
}

TEST_F(RobotModel, StandsOnTheStackTopFacingTheHeading) {
  const glm::vec3 headings[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
  FActor->SwitchToAnimation("stand");
  for (const glm::vec3& heading : headings) {
    SCOPED_TRACE(heading.x + 2 * heading.z);
    FCarrier->Position = {4, 1.0f, 3};  // on a stack of two blocks
    FCarrier->SetUp({0, 1, 0});
    FCarrier->SetDirection(heading);
    float lowest = 1e9f, highest = -1e9f, ahead = -1e9f, aheadHeight = 0;
    glm::vec3 top{0.0f};
    for (const auto& v : FActor->SkinnedVertices()) {
      const glm::vec3 w = World(v.Position) - FCarrier->Position;
      lowest = std::min(lowest, w.y);
      if (w.y > highest) {
        highest = w.y;
        top = w;
      }
      if (glm::dot(w, heading) > ahead) {
        ahead = glm::dot(w, heading);
        aheadHeight = w.y;
      }
    }
    // Feet just on the top, about 0.8 tall, the antenna above the carrier.
    EXPECT_NEAR(lowest, 0.02f, 0.01f);
    EXPECT_NEAR(highest - lowest, 0.8f, 0.03f);
    EXPECT_LT(glm::length(glm::vec2(top.x, top.z)), 0.05f);
    // The part furthest ahead is the face (the eyes stand out further than anything
    // reaches behind), high up.
    EXPECT_GT(ahead, 0.115f);
    EXPECT_GT(aheadHeight, 0.5f);
    // Model up is scene up; model forward (+X) is the heading.
    const glm::mat4 m = FActor->AbsoluteMatrix();
    const glm::vec3 up = glm::normalize(glm::vec3(m * glm::vec4(0, 0, 1, 0)));
    const glm::vec3 forward = glm::normalize(glm::vec3(m * glm::vec4(1, 0, 0, 0)));
    EXPECT_NEAR(glm::dot(up, glm::vec3(0, 1, 0)), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(forward, heading), 1.0f, 1e-4f);
  }
}

TEST_F(RobotModel, PlantedFootKeepsPaceWithTheCarrier) {
  FCarrier->SetDirection({1, 0, 0});
  FActor->SwitchToAnimation("move");
  // The left sole: the lowest vertices on the robot's left (+Y in model axes).
  std::vector<size_t> sole;
  glm::vec3 lo, hi;
  FActor->MeshExtents(lo, hi);
  const auto& bind = FActor->SkinnedVertices();
  for (size_t i = 0; i < bind.size(); ++i)
    if (bind[i].Position.z < lo.z + 0.3f && bind[i].Position.y > 0) sole.push_back(i);
  ASSERT_FALSE(sole.empty());
  auto soleAlongHeading = [&] {
    float sum = 0;
    for (const size_t i : sole) sum += World(FActor->SkinnedVertices()[i].Position).x;
    return sum / static_cast<float>(sole.size());
  };
  // The left foot is planted over the first half of the cycle.
  const double frame = FActor->Interval / 1000.0;
  FActor->DoProgress(frame);
  const float from = soleAlongHeading();
  FActor->DoProgress(2 * frame);
  const float to = soleAlongHeading();
  const float speed = (to - from) / static_cast<float>(2 * frame);
  // The carrier walks forward at SpeedMove; the planted foot must go back as fast.
  EXPECT_NEAR(speed, -static_cast<float>(FSpeedMove), 0.25f * FSpeedMove);
}

}  // namespace
