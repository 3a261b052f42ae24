// Fuzzes the SMD reader: any input either fails with an error text or gives a model whose
// indices all hold (parents before children, frames of one pose per bone, known bones).
#include "engine/actor/SmdReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSmdModel model;
  const TSmdResult r = ParseSmd(std::string_view(reinterpret_cast<const char*>(data), size), model);
  if (!r) {
    if (r.Error.empty() || !model.Bones.empty()) __builtin_trap();
    return 0;
  }
  const int bones = static_cast<int>(model.Bones.size());
  for (int b = 0; b < bones; ++b)
    if (model.Bones[b].Parent < -1 || model.Bones[b].Parent >= b) __builtin_trap();
  for (const auto& frame : model.Frames)
    if (static_cast<int>(frame.size()) != bones) __builtin_trap();
  for (const TSmdTriangle& t : model.Triangles)
    for (const TSmdVertex& v : t.Vertices) {
      if (v.ParentBone < 0 || v.ParentBone >= bones) __builtin_trap();
      for (const TSmdLink& l : v.Links)
        if (l.Bone < 0 || l.Bone >= bones) __builtin_trap();
    }
  return 0;
}
