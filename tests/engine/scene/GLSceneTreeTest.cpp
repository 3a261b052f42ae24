// The scene tree: child order, moves, ownership (what is freed when), lookup by name,
// visibility of subtrees, and the progress walk.
#include "engine/scene/GLScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its own destruction by name, so that a test sees exactly what was freed.
class TTracked : public TGLDummyCube {
 public:
  // Name is a base class member and is still alive while this destructor body runs. The vector
  // behind Freed must outlive the object.
  ~TTracked() override {
    if (Freed) Freed->push_back(Name);
  }
  // While this is null the destruction goes unrecorded.
  std::vector<std::string>* Freed = nullptr;
};

class SceneTree : public ::testing::Test {
 protected:
  // The tree owns the object. The returned pointer dangles once the object or one of its ancestors
  // is freed.
  TTracked* Add(TGLBaseSceneObject& parent, const std::string& name) {
    TTracked* o = parent.AddNewChild<TTracked>();
    o->Name = name;
    o->Freed = &freed;
    return o;
  }
  // Lists direct children only, so a grandchild showing up here would mean that the tree shape is
  // wrong.
  static std::vector<std::string> Names(const TGLBaseSceneObject& o) {
    std::vector<std::string> names;
    for (int i = 0; i < o.Count(); ++i) names.push_back(o.Children(i)->Name);
    return names;
  }
  using Names_ = std::vector<std::string>;

  std::vector<std::string> freed;  // declared first: outlives the scene below
  TGLScene scene;
};

TEST_F(SceneTree, NewChildrenAreAppendedLastAndKnowTheirParentAndScene) {
  TGLDummyCube& root = scene.Objects();
  TTracked* a = Add(root, "a");
  Add(root, "b");
  TTracked* c = Add(*a, "c");
  EXPECT_EQ(Names(root), (Names_{"a", "b"}));
  EXPECT_EQ(c->Parent(), a);
  EXPECT_EQ(c->Scene(), &scene);
  EXPECT_EQ(root.IndexOf(c), -1);  // a grandchild is not a child
  // With two children the valid indexes are 0 and 1. One past the end and a negative index both
  // give null.
  EXPECT_EQ(root.Children(2), nullptr);
  EXPECT_EQ(root.Children(-1), nullptr);
}

TEST_F(SceneTree, MoveLastAndMoveToKeepTheObjectAndItsSubtree) {
  TGLDummyCube& root = scene.Objects();
  TTracked* a = Add(root, "a");
  TTracked* b = Add(root, "b");
  Add(root, "c");
  TTracked* leaf = Add(*a, "leaf");

  // Only the order among the siblings changes: a, b, c becomes b, c, a, and the leaf below stays
  // attached.
  a->MoveLast();
  EXPECT_EQ(Names(root), (Names_{"b", "c", "a"}));
  EXPECT_EQ(leaf->Parent(), a);

  // Ownership passes from the root to b without a delete, so the pointers to a and its leaf stay
  // valid, as the empty freed list confirms.
  a->MoveTo(b);
  EXPECT_EQ(Names(root), (Names_{"b", "c"}));
  EXPECT_EQ(Names(*b), (Names_{"a"}));
  EXPECT_EQ(a->Parent(), b);
  EXPECT_EQ(leaf->Scene(), &scene);
  EXPECT_TRUE(freed.empty());
}

TEST_F(SceneTree, DeleteChildrenFreesWholeSubtreesAndLeavesTheParent) {
  TGLDummyCube& root = scene.Objects();
  TTracked* group = Add(root, "group");
  TTracked* x = Add(*group, "x");
  Add(*x, "x1");
  Add(*group, "y");

  group->DeleteChildren();
  EXPECT_EQ(group->Count(), 0);
  // The three are x, its child x1, and y. The order in which they go is left open.
  EXPECT_EQ(freed.size(), 3u);
  EXPECT_EQ(scene.FindSceneObject("x1"), nullptr);
  EXPECT_EQ(scene.FindSceneObject("group"), group);
}

TEST_F(SceneTree, FreeChildFreesOnlyThatChildAndIgnoresStrangers) {
  TGLDummyCube& root = scene.Objects();
  TTracked* a = Add(root, "a");
  TTracked* b = Add(root, "b");
  Add(*b, "b1");
  TTracked* stranger = Add(*a, "stranger");

  // The stranger is in root's tree, but its parent is a, and only a direct child may be freed
  // through this call.
  root.FreeChild(stranger);  // not a child of root: nothing happens
  EXPECT_TRUE(freed.empty());

  root.FreeChild(b);
  EXPECT_EQ(Names(root), (Names_{"a"}));
  // b takes b1 with it. The pointer b must not be used from here on.
  EXPECT_EQ(freed.size(), 2u);
}

TEST_F(SceneTree, ExtractedChildIsOwnedByTheCaller) {
  TTracked* a = Add(scene.Objects(), "a");
  // The child leaves the tree alive and loses its parent. From now on the unique_ptr alone decides
  // when it is freed.
  std::unique_ptr<TGLBaseSceneObject> owned = scene.Objects().ExtractChild(a);
  ASSERT_EQ(owned.get(), a);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(scene.Objects().Count(), 0);
  EXPECT_TRUE(freed.empty());
  owned.reset();
  EXPECT_EQ(freed, (Names_{"a"}));
}

TEST_F(SceneTree, DestroyingTheSceneFreesEverything) {
  std::vector<std::string> gone;
  {
    // The inner block ends the scene's life before the count is checked, while the list outside it
    // remains to receive the records.
    TGLScene local;
    TTracked* a = local.Objects().AddNewChild<TTracked>();
    a->Freed = &gone;
    TTracked* b = a->AddNewChild<TTracked>();
    b->Freed = &gone;
  }
  EXPECT_EQ(gone.size(), 2u);
}

TEST_F(SceneTree, FindByNameSearchesDepthFirstInChildOrder) {
  TGLDummyCube& root = scene.Objects();
  TTracked* a = Add(root, "a");
  TTracked* deep = Add(*a, "twin");
  Add(root, "twin");
  EXPECT_EQ(scene.FindSceneObject("twin"), deep);  // a's subtree comes before root's 2nd child
  // With false the search stays among root's direct children, so it passes over the twin below a
  // and returns the second child.
  EXPECT_EQ(root.FindChild("twin", false), root.Children(1));
  EXPECT_EQ(scene.FindSceneObject("Twin"), nullptr);  // letter case counts
  EXPECT_EQ(scene.FindSceneObject(""), nullptr);
}

TEST_F(SceneTree, HiddenParentHidesItsSubtree) {
  TTracked* a = Add(scene.Objects(), "a");
  TTracked* b = Add(*a, "b");
  EXPECT_TRUE(b->AbsoluteVisible());
  a->Visible = false;
  // Hiding a parent leaves the child's own flag untouched. AbsoluteVisible combines the flags up
  // the tree, so showing the parent again brings back each child's own setting.
  EXPECT_TRUE(b->Visible);
  EXPECT_FALSE(b->AbsoluteVisible());
  a->Visible = true;
  b->Visible = false;
  EXPECT_TRUE(a->AbsoluteVisible());
  EXPECT_FALSE(b->AbsoluteVisible());
}

TEST_F(SceneTree, UpdatesNest) {
  scene.BeginUpdate();
  scene.BeginUpdate();
  scene.EndUpdate();
  // Two begins and one end leave one update open. Only the matching second end closes it.
  EXPECT_TRUE(scene.IsUpdating());
  scene.EndUpdate();
  EXPECT_FALSE(scene.IsUpdating());
}

// Records the order of progress calls and the time given.
class TProgressLog : public TGLDummyCube {
 public:
  void DoProgress(double deltaTime) override { Log->push_back({Name, deltaTime}); }
  std::vector<std::pair<std::string, double>>* Log = nullptr;
};

TEST_F(SceneTree, ProgressReachesEveryObjectParentsFirst) {
  std::vector<std::pair<std::string, double>> log;
  // The fixture's Add creates TTracked objects, so this test needs its own helper for the logging
  // type.
  auto add = [&](TGLBaseSceneObject& parent, const char* name) {
    auto* o = parent.AddNewChild<TProgressLog>();
    o->Name = name;
    o->Log = &log;
    return o;
  };
  auto* a = add(scene.Objects(), "a");
  add(*a, "a1");
  add(scene.Objects(), "b");
  scene.Progress(0.25);
  // a1 comes before b: the walk finishes a's subtree before going on to the next sibling, and each
  // object gets the same time step.
  const std::vector<std::pair<std::string, double>> expected{
      {"a", 0.25}, {"a1", 0.25}, {"b", 0.25}};
  EXPECT_EQ(log, expected);
}

TEST_F(SceneTree, AbsolutePositionFollowsParentsAndRoundTrips) {
  TTracked* parent = Add(scene.Objects(), "p");
  parent->Position = {7, 0, 4};
  parent->Turn(90.0f);
  TTracked* child = Add(*parent, "c");
  child->Position = {1, 2, 0};
  const glm::vec3 world = child->AbsolutePosition();
  EXPECT_NEAR(world.y, 2.0f, 1e-5f);
  // The turn is about the vertical axis, so the child's height stays 0 + 2 = 2 and it remains 1
  // unit from (7, 2, 4). The direction is not checked here.
  EXPECT_NEAR(glm::length(world - glm::vec3(7, 2, 4)), 1.0f, 1e-5f);
  // The world position has to be converted into the turned and shifted parent's space. Storing it
  // directly as the local position would read back as a different point.
  child->SetAbsolutePosition({10, 3, 5});
  const glm::vec3 back = child->AbsolutePosition();
  EXPECT_NEAR(back.x, 10.0f, 1e-5f);
  EXPECT_NEAR(back.y, 3.0f, 1e-5f);
  EXPECT_NEAR(back.z, 5.0f, 1e-5f);
}

}  // namespace
