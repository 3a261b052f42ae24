// SMD text reader. Sections: line cursor and tokens, numbers, the section readers
// (nodes, skeleton, triangles, unknown ones skipped), the file loop, file reading.
#include "engine/actor/SmdReader.h"

#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace {

// --- Line cursor and tokens -------------------------------------------------------------

class TLineCursor {
 public:
  // Keeps only a view: the lines handed out, and the tokens cut from them, point into the same
  // text, which must outlive them all.
  explicit TLineCursor(std::string_view text) : FText(text) {}

  // The next line that is neither blank nor a comment, trimmed; false at the end.
  bool Next(std::string_view& line) {
    while (FPos < FText.size()) {
      // A last line without a line break ends at the text's size. For the three characters of
      // "end", end is 3 and FPos becomes 4, past the size, so the next call returns false.
      const size_t end = std::min(FText.find('\n', FPos), FText.size());
      std::string_view raw = FText.substr(FPos, end - FPos);
      FPos = end + 1;
      // Counted before the blank and comment test, so that error messages give the line's real
      // place in the file.
      ++FLineNumber;
      line = Trim(raw);
      if (!line.empty() && !line.starts_with("//") && !line.starts_with(";")) return true;
    }
    return false;
  }
  int LineNumber() const { return FLineNumber; }

  static std::string_view Trim(std::string_view s) {
    // The carriage return is in the set so that files with CRLF line ends still match words such
    // as "end" exactly.
    const char* blanks = " \t\r\f\v";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
  }

 private:
  std::string_view FText;
  size_t FPos = 0;
  int FLineNumber = 0;
};

// Splits on blanks; a token opened by a quote runs to the next quote (quotes dropped).
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      const size_t end = close == std::string_view::npos ? line.size() : close;
      // For 0 "Bip01 Pelvis" -1 this gives three tokens, the blank inside the name kept. An empty
      // pair of quotes still gives a token, so token counts hold; an unclosed quote takes the rest
      // of the line.
      out.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    const size_t end = std::min(line.find_first_of(" \t", i), line.size());
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return out;
}

// --- Numbers ------------------------------------------------------------------------------

bool ParseInt(std::string_view s, int& value) {
  // The end pointer is compared as well because from_chars stops quietly at the first foreign
  // character: "12x" would otherwise pass as 12. An overflowing number fails through ec.
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && p == s.data() + s.size();
}

// A finite number of sane size: NaN, infinities and huge values are damage.
bool ParseFloat(std::string_view s, float& value) {
  // from_chars takes a leading minus but no plus.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(value) &&
         std::fabs(value) <= SmdMaxCoordinate;
}

// Doesn't check the token count: callers test t.size() first, in the same short-circuit condition.
bool ParseVec3(const std::vector<std::string_view>& t, size_t first, glm::vec3& v) {
  return ParseFloat(t[first], v.x) && ParseFloat(t[first + 1], v.y) &&
         ParseFloat(t[first + 2], v.z);
}

// --- Section readers ----------------------------------------------------------------------

class TSmdParser {
 public:
  TSmdParser(std::string_view text, TSmdModel& model) : FLines(text), FModel(model) {}

  // Each section reader consumes its lines through its own "end", so this loop sees only section
  // headings. The cursor moves only forward, so a parser serves for one run.
  TSmdResult Run() {
    FModel = TSmdModel();
    std::string_view line;
    if (!FLines.Next(line)) return Fail("empty file");
    if (!ReadVersion(line)) return Fail("expected \"version 1\"");
    while (FLines.Next(line)) {
      // Next skips blank lines, so there is at least one token and t[0] exists.
      const std::vector<std::string_view> t = Tokens(line);
      bool ok = false;
      if (t[0] == "nodes") ok = ReadNodes();
      else if (t[0] == "skeleton") ok = ReadSkeleton();
      else if (t[0] == "triangles") ok = ReadTriangles();
      else ok = SkipSection(t[0]);
      if (!ok) return Fail(FError);
    }
    TSmdResult r;
    r.Ok = true;
    return r;
  }

 private:
  TSmdResult Fail(const std::string& why) {
    // Whatever was read before the error is dropped, so a failed parse leaves an empty model, not
    // a partial one.
    FModel = TSmdModel();
    TSmdResult r;
    r.Error = "line " + std::to_string(FLines.LineNumber()) + ": " + why;
    return r;
  }
  // Returns false so that a reader can report and leave in one statement; Run passes the text to
  // Fail, which puts the line number in front.
  bool Error(std::string why) {
    FError = std::move(why);
    return false;
  }

  static bool ReadVersion(std::string_view line) {
    const std::vector<std::string_view> t = Tokens(line);
    int v = 0;
    return t.size() == 2 && t[0] == "version" && ParseInt(t[1], v) && v == 1;
  }

  // The next line of a section; false (with an error) when the file ends first.
  bool SectionLine(std::string_view section, std::string_view& line) {
    if (FLines.Next(line)) return true;
    return Error("section \"" + std::string(section) + "\" has no \"end\"");
  }

  // id "name" parent; ids count up from 0 and a parent comes before its children,
  // which also rules out cycles.
  bool ReadNodes() {
    // A frame gets its size from the bone count when it is opened, so the bone list must not grow
    // afterwards.
    if (!FModel.Bones.empty())
      return Error("\"nodes\" must come once, before \"skeleton\"");
    std::string_view line;
    while (SectionLine("nodes", line)) {
      if (line == "end") return true;
      const std::vector<std::string_view> t = Tokens(line);
      int id = 0;
      int parent = 0;
      if (t.size() != 3 || !ParseInt(t[0], id) || !ParseInt(t[2], parent))
        return Error("bad node line");
      // Makes each id equal to the bone's index in the list, which lets later sections use ids
      // directly as indices.
      if (id != static_cast<int>(FModel.Bones.size())) return Error("node ids must count up from 0");
      // Node 2, for example, may have parent -1, 0 or 1. Code that walks the bones in order can
      // then count on the parent's result being ready.
      if (parent < -1 || parent >= id) return Error("node parent must be -1 or an earlier node");
      if (id >= SmdMaxBones) return Error("too many nodes");
      FModel.Bones.push_back({std::string(t[1]), parent});
    }
    return false;
  }

  bool StartFrame() {
    const size_t bones = FModel.Bones.size();
    // Tested before the frame is allocated. With 1024 bones, 1024 frames give exactly the limit of
    // 1048576 poses and pass; the next one is refused.
    if ((FModel.Frames.size() + 1) * bones > SmdMaxPoses)
      return Error("too many skeleton frames");
    // The first frame starts with zero positions and rotations; each later one starts as a copy of
    // the frame before, and the bone lines overwrite what they name.
    if (FModel.Frames.empty()) FModel.Frames.emplace_back(bones);
    else FModel.Frames.push_back(FModel.Frames.back());
    return true;
  }

  // "time N" opens a frame (N is checked, frames are kept in file order); then
  // "bone px py pz rx ry rz" lines.
  bool ReadSkeleton() {
    if (FModel.Bones.empty()) return Error("\"skeleton\" before \"nodes\"");
    std::string_view line;
    while (SectionLine("skeleton", line)) {
      if (line == "end") return true;
      const std::vector<std::string_view> t = Tokens(line);
      if (t[0] == "time") {
        int time = 0;
        if (t.size() != 2 || !ParseInt(t[1], time) || time < 0) return Error("bad \"time\" line");
        if (!StartFrame()) return false;
        continue;
      }
      if (FModel.Frames.empty()) return Error("bone pose before \"time\"");
      int bone = 0;
      TSmdPose pose;
      if (t.size() != 7 || !ParseInt(t[0], bone) || !ParseVec3(t, 1, pose.Position) ||
          !ParseVec3(t, 4, pose.Rotation))
        return Error("bad skeleton line");
      if (bone < 0 || bone >= static_cast<int>(FModel.Bones.size())) return Error("unknown bone");
      // Stored only after the whole line has passed its checks. If a bone is listed twice in one
      // block, the later line wins.
      FModel.Frames.back()[static_cast<size_t>(bone)] = pose;
    }
    return false;
  }

  bool KnownBone(int bone) const {
    return bone >= 0 && bone < static_cast<int>(FModel.Bones.size());
  }

  // parent px py pz nx ny nz u v [count (bone weight) * count]
  bool ReadVertex(std::string_view line, TSmdVertex& v) {
    const std::vector<std::string_view> t = Tokens(line);
    if (t.size() < 9 || !ParseInt(t[0], v.ParentBone) || !ParseVec3(t, 1, v.Position) ||
        !ParseVec3(t, 4, v.Normal) || !ParseFloat(t[7], v.TexCoord.x) ||
        !ParseFloat(t[8], v.TexCoord.y))
      return Error("bad triangle vertex line");
    // Checked even when links follow, because skinning gives this bone any weight the links leave
    // short of 1.
    if (!KnownBone(v.ParentBone)) return Error("unknown bone");
    if (t.size() == 9) return true;
    int count = 0;
    // The range is tested before the cast and the multiplication, so a negative count can't turn
    // into a huge size. A count of 2 needs exactly 14 tokens: nine for the vertex, the count, and
    // two pairs.
    if (!ParseInt(t[9], count) || count < 0 || count > SmdMaxBones ||
        t.size() != 10 + 2 * static_cast<size_t>(count))
      return Error("wrong link count");
    for (int i = 0; i < count; ++i) {
      TSmdLink link;
      const size_t at = 10 + 2 * static_cast<size_t>(i);
      if (!ParseInt(t[at], link.Bone) || !ParseFloat(t[at + 1], link.Weight))
        return Error("bad link");
      if (!KnownBone(link.Bone)) return Error("unknown bone");
      // Weights are kept as written, whatever their sign or sum; InfluencesOf evens them out when
      // the actor takes the mesh.
      v.Links.push_back(link);
    }
    return true;
  }

  // A material line, then three vertex lines; "end" closes the list.
  bool ReadTriangles() {
    if (FModel.Bones.empty()) return Error("\"triangles\" before \"nodes\"");
    std::string_view line;
    while (SectionLine("triangles", line)) {
      if (line == "end") return true;
      TSmdTriangle tri;
      // The whole trimmed line is the name, blanks included. It is copied here because line is
      // reused for the vertices below.
      tri.Material = std::string(line);
      for (TSmdVertex& v : tri.Vertices) {
        if (!SectionLine("triangles", line)) return false;
        // Tested before the vertex is parsed, so that a missing vertex is reported as such and not
        // as a malformed line.
        if (line == "end") return Error("triangle cut short");
        if (!ReadVertex(line, v)) return false;
      }
      FModel.Triangles.push_back(std::move(tri));
    }
    return false;
  }

  // Nothing inside is interpreted: all lines up to the next "end" are passed over, and a file that
  // stops before it is an error here too.
  bool SkipSection(std::string_view name) {
    std::string_view line;
    while (SectionLine(name, line))
      if (line == "end") return true;
    return false;
  }

  TLineCursor FLines;
  TSmdModel& FModel;
  std::string FError;
};

}  // namespace

// The text is needed only during the call, since the model holds its own copies of names and
// materials.
TSmdResult ParseSmd(std::string_view text, TSmdModel& model) {
  return TSmdParser(text, model).Run();
}

TSmdResult ReadSmdFile(const std::string& fileName, TSmdModel& model) {
  // Cleared before the file is read, so that a failed read also leaves the model empty and no
  // earlier content remains.
  model = TSmdModel();
  const TWholeFile file = ReadWholeFile(FindFileNoCase(fileName), SmdMaxFileSize);
  if (!file) {
    TSmdResult r;
    // These errors carry no line number, as no line has been parsed yet.
    r.Error = file.Status == TWholeFileStatus::TooLarge ? file.Error
              : file.Status == TWholeFileStatus::Missing ? "cannot be opened"
                                                          : "cannot be read: " + file.Error;
    return r;
  }
  return ParseSmd(file.Bytes, model);
}
