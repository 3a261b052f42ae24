// The skeletal actor. Sections: skeleton keys and weights (helpers), loading (base mesh
// and animation files), the animation list and playing, skinning.
#include "engine/actor/GLActor.h"

#include "engine/actor/SmdReader.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

namespace {

// --- Skeleton keys and weights ------------------------------------------------------------

// A bone's transform relative to its parent, in the form that interpolates well.
struct TBoneKey {
  glm::vec3 Position{0.0f};
  glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
using TFrame = std::vector<TBoneKey>;

TBoneKey KeyOfPose(const TSmdPose& pose) {
  const glm::vec3 r = pose.Rotation;
  // X first, then Y, then Z.
  const glm::quat q = glm::angleAxis(r.z, glm::vec3(0, 0, 1)) *
                      glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                      glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  return {pose.Position, q};
}

glm::mat4 MatrixOfKey(const TBoneKey& key) {
  glm::mat4 m = glm::mat4_cast(key.Rotation);
  m[3] = glm::vec4(key.Position, 1.0f);
  return m;
}

TBoneKey Interpolated(const TBoneKey& a, const TBoneKey& b, float t) {
  return {glm::mix(a.Position, b.Position, t), glm::slerp(a.Rotation, b.Rotation, t)};
}

// Model-space matrices of every bone; a parent always comes before its children.
std::vector<glm::mat4> GlobalMatrices(const std::vector<TSmdBone>& bones, const TFrame& frame) {
  std::vector<glm::mat4> global(bones.size());
  for (size_t b = 0; b < bones.size(); ++b) {
    const glm::mat4 local = MatrixOfKey(frame[b]);
    const int parent = bones[b].Parent;
    global[b] = parent < 0 ? local : global[static_cast<size_t>(parent)] * local;
  }
  return global;
}

struct TInfluence {
  int Bone = 0;
  float Weight = 1.0f;
};

// The links' weights, made to sum to 1: a shortfall goes to the parent bone, an excess is
// scaled away; without usable links the parent bone takes all.
std::vector<TInfluence> InfluencesOf(const TSmdVertex& v) {
  std::vector<TInfluence> out;
  float sum = 0.0f;
  for (const TSmdLink& link : v.Links) {
    if (link.Weight <= 0.0f) continue;
    out.push_back({link.Bone, link.Weight});
    sum += link.Weight;
  }
  if (sum < 1.0f) {
    out.push_back({v.ParentBone, 1.0f - sum});
    sum = 1.0f;
  }
  for (TInfluence& i : out) i.Weight /= sum;
  return out;
}

std::string EntryNameOf(const std::string& fileName) {
  const std::string name = ExtractFileName(fileName);
  return name.substr(0, name.find('.'));
}

bool IsSmdFile(const std::string& fileName) { return SameText(ExtractFileExt(fileName), ".smd"); }

// A vertex as skinning sees it; triangle corners that share one are skinned once.
struct TSkinVertex {
  glm::vec3 Position;
  glm::vec3 Normal;
  int FirstInfluence;
  int InfluenceCount;
};

struct TCorner {
  int Vertex;
  glm::vec2 TexCoord;
};

// The bytes that make two corners one skinning vertex.
std::string SkinKeyOf(const glm::vec3& position, const glm::vec3& normal,
                      const std::vector<TInfluence>& influences) {
  std::string key(reinterpret_cast<const char*>(&position), sizeof position);
  key.append(reinterpret_cast<const char*>(&normal), sizeof normal);
  for (const TInfluence& i : influences) key.append(reinterpret_cast<const char*>(&i), sizeof i);
  return key;
}

}  // namespace

struct TGLActor::TImpl {
  std::vector<TSmdBone> Bones;
  std::vector<TFrame> Frames;
  std::vector<glm::mat4> InverseBind;
  std::vector<TSkinVertex> Mesh;
  std::vector<TInfluence> Influences;
  std::vector<TCorner> Corners;  // three per triangle
  // The corners told apart by skinning vertex and texture coordinate only: the vertices of
  // the indexed mesh, most of them shared by several triangles.
  std::vector<TCorner> Shared;
  std::vector<uint32_t> Indices;  // into Shared, one per corner
  glm::vec3 MeshMin{0.0f};
  glm::vec3 MeshMax{0.0f};
  std::vector<TActorAnimation> Animations;
  std::string Error;

  int Current = -1;        // index into Animations, -1 for none
  double FramePos = 0.0;   // displayed frame position
  unsigned long long Revision = 1;

  // Each is rebuilt when the revision it was built at is no longer current.
  mutable std::vector<glm::vec3> SkinnedPositions, SkinnedNormals;  // per mesh vertex
  mutable std::vector<TSkinnedVertex> Skinned, SkinnedShared;
  mutable unsigned long long PoseRevision = 0, SkinnedRevision = 0, SharedRevision = 0;

  void Touch() { ++Revision; }

  // The entry's frame range, kept inside the frame list whatever was written into it.
  void RangeOf(const TActorAnimation& a, int& first, int& last) const {
    const int n = static_cast<int>(Frames.size());
    first = std::clamp(a.StartFrame, 0, std::max(n - 1, 0));
    last = std::clamp(a.EndFrame, first, std::max(n - 1, 0));
  }

  bool Fail(const std::string& why) {
    Error = why;
    return false;
  }

  void TakeMesh(const TSmdModel& model);
  void TakeAnimationFrames(const TSmdModel& model);
  void AppendEntry(const std::string& fileName, int firstFrame);
  void SetFramePos(double pos);
  TFrame PoseAt(double pos) const;
  void IndexCorners();
  void Skin() const;
  const std::vector<TSkinnedVertex>& Gathered(const std::vector<TCorner>& corners,
                                              std::vector<TSkinnedVertex>& out,
                                              unsigned long long& revision) const;
};

// --- Loading --------------------------------------------------------------------------------

void TGLActor::TImpl::TakeMesh(const TSmdModel& model) {
  Bones = model.Bones;
  for (const auto& poses : model.Frames) {
    TFrame frame;
    frame.reserve(poses.size());
    for (const TSmdPose& p : poses) frame.push_back(KeyOfPose(p));
    Frames.push_back(std::move(frame));
  }
  // The file's vertices are in model space at the reference pose, its first frame.
  InverseBind = GlobalMatrices(Bones, Frames.front());
  for (glm::mat4& m : InverseBind) m = glm::inverse(m);

  std::unordered_map<std::string, int> known;
  Corners.reserve(model.Triangles.size() * 3);
  for (const TSmdTriangle& tri : model.Triangles) {
    for (const TSmdVertex& v : tri.Vertices) {
      const std::vector<TInfluence> inf = InfluencesOf(v);
      const glm::vec3 normal = SafeNormalize(v.Normal, glm::vec3(0, 0, 1));
      const auto [at, added] =
          known.try_emplace(SkinKeyOf(v.Position, normal, inf), static_cast<int>(Mesh.size()));
      if (added) {
        Mesh.push_back({v.Position, normal, static_cast<int>(Influences.size()),
                        static_cast<int>(inf.size())});
        Influences.insert(Influences.end(), inf.begin(), inf.end());
      }
      // SMD counts v up from the picture's bottom; pictures here run from the top.
      Corners.push_back({at->second, glm::vec2(v.TexCoord.x, 1.0f - v.TexCoord.y)});
    }
  }
  IndexCorners();
  if (Mesh.empty()) return;
  MeshMin = MeshMax = Mesh.front().Position;
  for (const TSkinVertex& v : Mesh) {
    MeshMin = glm::min(MeshMin, v.Position);
    MeshMax = glm::max(MeshMax, v.Position);
  }
}

void TGLActor::TImpl::IndexCorners() {
  std::map<std::tuple<int, float, float>, uint32_t> known;
  Indices.reserve(Corners.size());
  for (const TCorner& c : Corners) {
    const auto [at, added] = known.try_emplace({c.Vertex, c.TexCoord.x, c.TexCoord.y},
                                               static_cast<uint32_t>(Shared.size()));
    if (added) Shared.push_back(c);
    Indices.push_back(at->second);
  }
}

// Frames of another file for our bones, matched by name: our bones the file lacks keep
// the reference pose, the file's bones we lack are ignored.
void TGLActor::TImpl::TakeAnimationFrames(const TSmdModel& model) {
  std::vector<int> ours(model.Bones.size(), -1);
  for (size_t i = 0; i < model.Bones.size(); ++i)
    for (size_t b = 0; b < Bones.size(); ++b)
      if (Bones[b].Name == model.Bones[i].Name) {
        ours[i] = static_cast<int>(b);
        break;
      }
  for (const auto& poses : model.Frames) {
    TFrame frame = Frames.front();
    for (size_t i = 0; i < poses.size(); ++i)
      if (ours[i] >= 0) frame[static_cast<size_t>(ours[i])] = KeyOfPose(poses[i]);
    Frames.push_back(std::move(frame));
  }
}

void TGLActor::TImpl::AppendEntry(const std::string& fileName, int firstFrame) {
  Animations.push_back({EntryNameOf(fileName), firstFrame, static_cast<int>(Frames.size()) - 1});
}

TGLActor::TGLActor() : FImpl(std::make_unique<TImpl>()) {}
TGLActor::~TGLActor() = default;

bool TGLActor::LoadFromFile(const std::string& fileName) {
  // The revision keeps counting up so that the renderer sees the new mesh.
  const unsigned long long revision = FImpl->Revision;
  FImpl = std::make_unique<TImpl>();
  FImpl->Revision = revision + 1;
  if (!IsSmdFile(fileName)) return FImpl->Fail("not an SMD file");
  TSmdModel model;
  if (TSmdResult r = ReadSmdFile(fileName, model); !r) return FImpl->Fail(r.Error);
  if (model.Frames.empty()) return FImpl->Fail("no skeleton frames");
  FImpl->TakeMesh(model);
  FImpl->AppendEntry(fileName, 0);
  FImpl->Current = 0;
  return true;
}

bool TGLActor::AddDataFromFile(const std::string& fileName) {
  if (FImpl->Frames.empty()) return FImpl->Fail("no base mesh loaded");
  if (!IsSmdFile(fileName)) return FImpl->Fail("not an SMD file");
  TSmdModel model;
  if (TSmdResult r = ReadSmdFile(fileName, model); !r) return FImpl->Fail(r.Error);
  if (model.Frames.empty()) return FImpl->Fail("no skeleton frames");
  const int first = static_cast<int>(FImpl->Frames.size());
  FImpl->TakeAnimationFrames(model);
  FImpl->AppendEntry(fileName, first);
  FImpl->Error.clear();
  return true;
}

const std::string& TGLActor::LastError() const { return FImpl->Error; }
int TGLActor::FrameCount() const { return static_cast<int>(FImpl->Frames.size()); }
double TGLActor::CurrentFrame() const { return FImpl->FramePos; }

void TGLActor::MeshExtents(glm::vec3& min, glm::vec3& max) const {
  min = FImpl->MeshMin;
  max = FImpl->MeshMax;
}

// --- Animation list and playing -------------------------------------------------------------

std::vector<TActorAnimation>& TGLActor::Animations() { return FImpl->Animations; }

void TGLActor::MakeSkeletalTranslationStatic(int animationIndex) {
  TImpl& d = *FImpl;
  if (animationIndex < 0 || animationIndex >= static_cast<int>(d.Animations.size())) return;
  int f0 = 0;
  int f1 = 0;
  d.RangeOf(d.Animations[static_cast<size_t>(animationIndex)], f0, f1);
  if (f1 <= f0) return;
  for (size_t b = 0; b < d.Bones.size(); ++b) {
    if (d.Bones[b].Parent >= 0) continue;
    const glm::vec3 drift = d.Frames[static_cast<size_t>(f1)][b].Position -
                            d.Frames[static_cast<size_t>(f0)][b].Position;
    for (int i = f0; i <= f1; ++i)
      d.Frames[static_cast<size_t>(i)][b].Position -=
          drift * (static_cast<float>(i - f0) / static_cast<float>(f1 - f0));
  }
  d.Touch();
}

void TGLActor::SwitchToAnimation(const std::string& name) {
  TImpl& d = *FImpl;
  for (size_t i = 0; i < d.Animations.size(); ++i) {
    if (d.Animations[i].Name != name) continue;
    int first = 0;
    int last = 0;
    d.RangeOf(d.Animations[i], first, last);
    d.Current = static_cast<int>(i);
    d.FramePos = first;
    d.Touch();
    return;
  }
}

std::string TGLActor::CurrentAnimation() const {
  const TImpl& d = *FImpl;
  if (d.Current < 0 || d.Current >= static_cast<int>(d.Animations.size())) return {};
  return d.Animations[static_cast<size_t>(d.Current)].Name;
}

void TGLActor::TImpl::SetFramePos(double pos) {
  if (pos == FramePos) return;
  FramePos = pos;
  Touch();
}

void TGLActor::DoProgress(double deltaTime) {
  TImpl& d = *FImpl;
  if (Interval < 1 || !(deltaTime > 0.0) || AnimationMode == TActorAnimationMode::aamNone) return;
  if (d.Current < 0 || d.Current >= static_cast<int>(d.Animations.size())) return;
  int first = 0;
  int last = 0;
  d.RangeOf(d.Animations[static_cast<size_t>(d.Current)], first, last);
  const double pos = std::clamp(d.FramePos, double(first), double(last)) +
                     deltaTime * TimeScale * 1000.0 / Interval;
  const double length = last - first;
  if (length <= 0.0) {
    d.SetFramePos(first);
  } else if (AnimationMode == TActorAnimationMode::aamLoop) {
    // The last frame is the loop's seam: it shows as the first frame again.
    d.SetFramePos(first + std::fmod(pos - first, length));
  } else {
    d.SetFramePos(std::min(pos, double(last)));
  }
}

// --- Skinning ---------------------------------------------------------------------------------

TFrame TGLActor::TImpl::PoseAt(double pos) const {
  const int n = static_cast<int>(Frames.size());
  const int i0 = std::clamp(static_cast<int>(std::floor(pos)), 0, n - 1);
  const int i1 = std::min(i0 + 1, n - 1);
  const float t = static_cast<float>(std::clamp(pos - i0, 0.0, 1.0));
  const TFrame& a = Frames[static_cast<size_t>(i0)];
  if (t <= 0.0f || i1 == i0) return a;
  const TFrame& b = Frames[static_cast<size_t>(i1)];
  TFrame out(a.size());
  for (size_t k = 0; k < a.size(); ++k) out[k] = Interpolated(a[k], b[k], t);
  return out;
}

// Positions and normals of the mesh vertices in the displayed pose.
void TGLActor::TImpl::Skin() const {
  if (PoseRevision == Revision) return;
  PoseRevision = Revision;
  if (Mesh.empty()) return;
  std::vector<glm::mat4> skin = GlobalMatrices(Bones, PoseAt(FramePos));
  std::vector<glm::mat3> turn(skin.size());
  for (size_t b = 0; b < skin.size(); ++b) {
    skin[b] = skin[b] * InverseBind[b];
    turn[b] = glm::mat3(skin[b]);
  }
  SkinnedPositions.resize(Mesh.size());
  SkinnedNormals.resize(Mesh.size());
  for (size_t i = 0; i < Mesh.size(); ++i) {
    const TSkinVertex& v = Mesh[i];
    glm::vec3 p(0.0f);
    glm::vec3 n(0.0f);
    for (int k = 0; k < v.InfluenceCount; ++k) {
      const TInfluence& inf = Influences[static_cast<size_t>(v.FirstInfluence + k)];
      const size_t b = static_cast<size_t>(inf.Bone);
      p += inf.Weight * glm::vec3(skin[b] * glm::vec4(v.Position, 1.0f));
      n += inf.Weight * (turn[b] * v.Normal);
    }
    SkinnedPositions[i] = p;
    // One bone only turns the normal; a blend of bones can shorten it.
    SkinnedNormals[i] = v.InfluenceCount == 1 ? n : SafeNormalize(n, v.Normal);
  }
}

const std::vector<TGLActor::TSkinnedVertex>& TGLActor::TImpl::Gathered(
    const std::vector<TCorner>& corners, std::vector<TSkinnedVertex>& out,
    unsigned long long& revision) const {
  if (revision == Revision) return out;
  revision = Revision;
  Skin();
  out.resize(corners.size());
  for (size_t c = 0; c < corners.size(); ++c) {
    const size_t i = static_cast<size_t>(corners[c].Vertex);
    out[c] = {SkinnedPositions[i], SkinnedNormals[i], corners[c].TexCoord};
  }
  return out;
}

const std::vector<TGLActor::TSkinnedVertex>& TGLActor::SkinnedVertices() const {
  return FImpl->Gathered(FImpl->Corners, FImpl->Skinned, FImpl->SkinnedRevision);
}

const std::vector<TGLActor::TSkinnedVertex>& TGLActor::SkinnedMeshVertices() const {
  return FImpl->Gathered(FImpl->Shared, FImpl->SkinnedShared, FImpl->SharedRevision);
}

const std::vector<uint32_t>& TGLActor::MeshIndices() const { return FImpl->Indices; }

unsigned long long TGLActor::Revision() const { return FImpl->Revision; }
