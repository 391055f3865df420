/*
 * Compares the world matrices that Transform reports with matrices rebuilt from the local values
 * alone. The parameterised test builds a small tree, reads every matrix, applies one change and
 * reads them all again, so a matrix left stale anywhere below the change shows up as a mismatch. A
 * separate test covers depth and the inverse mapping, which the 2D comparison leaves out.
 */
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/runtime.h"

using namespace engine;

namespace {

// The world matrix built from scratch, parent by parent: what the cache must agree with.
Affine2 Uncached(const Transform& t) {
  auto local = [](const Transform& x) {
    float rad = x.LocalRotation() * kDeg2Rad;
    Vec3 s = x.LocalScale(), e = x.LocalEulerAngles(), p = x.LocalPosition();
    // A turn about Y shortens the X axis by its cosine, and a turn about X shortens the Y axis. At
    // e.y = 180 the cosine is -1, so sx becomes -s.x and the object is mirrored.
    float sx = s.x * std::cos(e.y * kDeg2Rad), sy = s.y * std::cos(e.x * kDeg2Rad);
    return Affine2{
        std::cos(rad) * sx, std::sin(rad) * sx, -std::sin(rad) * sy, std::cos(rad) * sy, p.x, p.y};
  };
  Affine2 m = local(t);
  // Each ancestor multiplies from the left, so the object's own local transform applies first and
  // the root's last. Swapping the operands would give wrong results as soon as a parent is rotated
  // or scaled.
  for (const Transform* p = t.Parent(); p; p = p->Parent()) m = local(*p) * m;
  return m;
}

// Position is checked next to WorldMatrix because both must agree with the same rebuilt
// translation. Depth is not compared, since Affine2 carries only x and y.
void ExpectMatches(const Transform& t, const std::string& what) {
  Affine2 want = Uncached(t), got = t.WorldMatrix();
  const float tol = 1e-4f;
  EXPECT_NEAR(got.a, want.a, tol) << what;
  EXPECT_NEAR(got.b, want.b, tol) << what;
  EXPECT_NEAR(got.c, want.c, tol) << what;
  EXPECT_NEAR(got.d, want.d, tol) << what;
  EXPECT_NEAR(got.tx, want.tx, tol) << what;
  EXPECT_NEAR(got.ty, want.ty, tol) << what;
  Vec3 p = t.Position();
  EXPECT_NEAR(p.x, want.tx, tol) << what;
  EXPECT_NEAR(p.y, want.ty, tol) << what;
}

// The objects a change may act on. The grandchild is left out because no change touches it
// directly; it has to follow through its ancestors.
struct Tree {
  GameObject *root, *parent, *child, *other;
};

// The name also becomes part of the generated test name, so it must be unique and keep to letters,
// digits and underscores.
struct ChangeCase {
  const char* name;
  std::function<void(Tree&)> change;
};

// Each change happens after every matrix in the tree was read (and so cached).
const ChangeCase kChanges[] = {
    {"root_moved",
     [](Tree& t) {
       t.root->transform().SetLocalPosition({3, -2, 1});
     }},
    {"parent_turned", [](Tree& t) { t.parent->transform().SetLocalRotation(75); }},
    {"parent_scaled",
     [](Tree& t) {
       t.parent->transform().SetLocalScale({2, 0.5f, 1});
     }},
    {"parent_flipped",
     [](Tree& t) {
       t.parent->transform().SetLocalEulerAngles({0, 180, 10});
     }},
    {"parent_placed_in_world",
     [](Tree& t) {
       // The target is in world space while the parent sits under a root at (10, 0), so the local
       // position has to be worked out from the root's matrix.
       t.parent->transform().SetPosition({-4, 4, 0});
     }},
    {"child_reparented_keeping_world", [](Tree& t) { t.child->SetParent(t.other, true); }},
    {"child_reparented_keeping_local", [](Tree& t) { t.child->SetParent(t.other, false); }},
    {"parent_moved_to_the_root", [](Tree& t) { t.parent->SetParent(nullptr, false); }},
    {"two_moves_between_reads",
     [](Tree& t) {
       // Nothing is read between the two writes, so the second lands on a subtree that is already
       // out of date and must still take effect.
       t.root->transform().SetLocalPosition({1, 1, 0});
       t.parent->transform().SetLocalPosition({0, 5, 0});
     }},
};

class CachedWorld : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(CachedWorld, FollowsEveryChangeAbove) {
  Runtime rt({.headless = true});
  Tree t;
  t.root = CreateObject("Root");
  t.root->transform().SetLocalPosition({10, 0, 0});
  t.parent = t.root->CreateChild("Parent");
  t.parent->transform().SetLocalPosition({0, 2, 0});
  t.parent->transform().SetLocalRotation(90);
  t.child = t.parent->CreateChild("Child");
  t.child->transform().SetLocalPosition({1, 0, 0});
  t.child->transform().SetLocalScale({3, 3, 1});
  GameObject* grandchild = t.child->CreateChild("Grandchild");
  // In the starting tree the child is at (10, 3) in the world: its (1, 0) turns by 90 degrees to
  // (0, 1) and adds to (10, 2). The grandchild's (0, 1) is scaled to (0, 3), shifted to (1, 3),
  // turned to (-3, 1), and ends at (7, 3).
  grandchild->transform().SetLocalPosition({0, 1, 0});
  t.other = CreateObject("Other");
  t.other->transform().SetLocalPosition({-5, 0, 0});
  t.other->transform().SetLocalRotation(-30);
  for (GameObject* o : {t.root, t.parent, t.child, grandchild, t.other})
    ExpectMatches(o->transform(), "before: " + o->Name());
  Vec3 childBefore = t.child->transform().Position();

  GetParam().change(t);
  for (GameObject* o : {t.root, t.parent, t.child, grandchild, t.other})
    ExpectMatches(o->transform(), "after: " + o->Name());
  // Agreement with the rebuilt matrix alone would also hold if the change had done nothing, so the
  // child must really have moved. Reparenting with the world position kept is the one case where
  // it must stay put.
  if (std::string(GetParam().name) != "child_reparented_keeping_world") {
    Vec3 now = t.child->transform().Position();
    EXPECT_TRUE(std::fabs(now.x - childBefore.x) > 1e-3f ||
                std::fabs(now.y - childBefore.y) > 1e-3f)
        << "the child did not move with what is above it";
  }
}

INSTANTIATE_TEST_SUITE_P(After, CachedWorld, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Transform, InversePointAndDepthFollowTheParent) {
  Runtime rt({.headless = true});
  GameObject* parent = CreateObject("Parent");
  GameObject* child = parent->CreateChild("Child");
  child->transform().SetLocalPosition({1, 0, 2});
  Vec3 local = child->transform().InverseTransformPoint({0, 0, 0});
  EXPECT_NEAR(local.x, -1, 1e-5f);
  EXPECT_NEAR(child->transform().Position().z, 2, 1e-5f);
  // The inverse was already read once, so this move must show in the next read too. The child is
  // now at (1, 4, 5), which puts the world origin at (-1, -4, -5) in its space.
  parent->transform().SetLocalPosition({0, 4, 3});
  local = child->transform().InverseTransformPoint({0, 0, 0});
  EXPECT_NEAR(local.x, -1, 1e-5f);
  EXPECT_NEAR(local.y, -4, 1e-5f);
  EXPECT_NEAR(local.z, -5, 1e-5f);
  EXPECT_NEAR(child->transform().Position().z, 5, 1e-5f);
}

}  // namespace
