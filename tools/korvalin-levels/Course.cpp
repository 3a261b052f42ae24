// Sections: the chapters' ideas, one level, the course.
#include "Course.h"

#include "HeadlessBoard.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <cmath>
#include <filesystem>
#include <map>

namespace {

// --- The chapters' ideas ----------------------------------------------------------------------

// First steps and jumps (1, 2) need no function; the padlocks (4) and the finale (10)
// bring in no idea of their own.
const std::vector<TChapterIdea> kCourseIdeas = {
    {3, idCallFromMain},   {5, idCallFromFunction}, {6, idWastedCommand},
    {7, idEndsWhereBegan}, {8, idLampLitTwice},     {9, idCalledFromBoth},
};

// File name without folder or extension, used to name a level in the problem texts.
std::string LevelName(const TCourseLevel& level) {
  return std::filesystem::path(level.File).stem().string();
}

}  // namespace

const std::vector<TChapterIdea>& CourseIdeas() { return kCourseIdeas; }

// --- One level ----------------------------------------------------------------------------------

TCourseLevel StudyLevel(const std::string& FileName, const TLevelReport& Report) {
  // Filled in stages: shape, view and open slots are set for each level, while FewestSlots, Census
  // and Difficulty stay empty unless the search settled the level. The checks below test for these
  // gaps.
  TCourseLevel level;
  level.File = FileName;
  const TIniFile ini(FileName);
  const int chapter = ini.ReadInteger("GENERAL", "Chapter", 0);
  // A missing, zero or negative chapter leaves the field empty, which CheckChapters tells apart
  // from a real number.
  if (chapter > 0) level.Chapter = chapter;
  level.Title = ini.ReadString("GENERAL", "Title", "");
  THeadlessBoard board;
  board.Load(FileName);
  // FindCopies uses this shape as its key, so boards that differ only by mirroring, turning or
  // shifting must come out equal here.
  level.Shape = CanonicalShape(board.Board());
  level.View = CheckLevelView(board.Board(), CoveredAreas(TIniFile(DataPath("gui\\interface.ini"))));
  level.OpenSlots = Report.Limits.Total();
  const std::optional<TSlotSearch>& slots = Report.Slots;
  // The census is taken at the fewest slots, so that number must be proven and not just the best
  // found so far. The order of the tests also guards the optionals before they are read.
  if (!Report.Completable || !slots || !slots->Proven() || !slots->Best) return level;
  level.FewestSlots = slots->Best->Slots();
  const TMoveRules rules(board.Board(), board.LampCells());
  level.Census = TakeCensus(rules, Report.Limits, *level.FewestSlots);
  level.Difficulty = Difficulty(*level.FewestSlots, level.Census->MainSearches);
  return level;
}

// Doubling the searches weighs as much as one more slot: 5 slots and 1024 searches give 5 + 10 =
// 15. Zero searches count as 1, since the logarithm of 0 is minus infinity.
double Difficulty(int FewestSlots, uint64_t MainSearches) {
  return FewestSlots + std::log2(static_cast<double>(std::max<uint64_t>(MainSearches, 1)));
}

// --- The course -----------------------------------------------------------------------------------

namespace {

// The map keeps the first level of each shape, so a third copy is reported against the first and
// not the second. It stores pointers into levels, which must stay unchanged during the loop.
void FindCopies(const std::vector<TCourseLevel>& levels, std::vector<std::string>& problems) {
  std::map<TBoardShape, const TCourseLevel*> seen;
  for (const TCourseLevel& level : levels) {
    auto [earlier, isNew] = seen.emplace(level.Shape, &level);
    if (!isNew)
      problems.push_back(LevelName(level) + " plays the board of " + LevelName(*earlier->second) +
                         " (mirrored, turned or shifted)");
  }
}

// Chapters run in file order, each level in one.
bool CheckChapters(const std::vector<TCourseLevel>& levels, std::vector<std::string>& problems) {
  // If no level has a chapter, the course counts as unchaptered: nothing is reported, and the
  // false result makes CheckCourse skip the checks that rely on chapters.
  bool any = false;
  for (const TCourseLevel& level : levels) any = any || level.Chapter;
  if (!any) return false;
  for (size_t i = 0; i < levels.size(); ++i) {
    // Each level is compared only with its direct predecessor, and equal chapters are fine.
    // Chapters 1, 3, 2, 2 give one problem, at the third level.
    if (!levels[i].Chapter) {
      problems.push_back(LevelName(levels[i]) + " has no Chapter");
    } else if (i > 0 && levels[i - 1].Chapter && *levels[i].Chapter < *levels[i - 1].Chapter) {
      problems.push_back(LevelName(levels[i]) + " (chapter " + std::to_string(*levels[i].Chapter) +
                         ") comes after chapter " + std::to_string(*levels[i - 1].Chapter));
    }
  }
  return true;
}

// No level needs an idea that a later chapter brings in.
void CheckIdeaOrder(const std::vector<TCourseLevel>& levels, std::vector<std::string>& problems) {
  for (const TCourseLevel& level : levels) {
    // Levels without a census have no known needs, and those without a chapter were already
    // reported by CheckChapters.
    if (!level.Chapter || !level.Census) continue;
    // An idea is allowed from its own chapter on: idLampLitTwice belongs to 8, so a level in
    // chapter 7 that needs it is reported and one in chapter 8 is not.
    for (const TChapterIdea& idea : CourseIdeas())
      if (level.Census->Needed[idea.Idea] && idea.Chapter > *level.Chapter)
        problems.push_back(LevelName(level) + " (chapter " + std::to_string(*level.Chapter) +
                           ") needs " + IdeaName(idea.Idea) + ", which chapter " +
                           std::to_string(idea.Chapter) + " brings in");
  }
}

// Within a chapter the fewest slots and the search size rise or stay.
void CheckCurve(const std::vector<TCourseLevel>& levels, std::vector<std::string>& problems) {
  for (size_t i = 1; i < levels.size(); ++i) {
    const TCourseLevel& before = levels[i - 1];
    const TCourseLevel& level = levels[i];
    // The first level of a chapter has nothing to be measured against, so the curve may drop
    // there. StudyLevel sets FewestSlots before Census, so a present census means both slot counts
    // can be read. A level without a census is left out of both pairs it belongs to.
    if (!level.Chapter || before.Chapter != level.Chapter || !before.Census || !level.Census) continue;
    if (*level.FewestSlots < *before.FewestSlots)
      problems.push_back(LevelName(level) + " takes fewer slots (" + std::to_string(*level.FewestSlots) +
                         ") than " + LevelName(before) + " (" + std::to_string(*before.FewestSlots) +
                         ") before it in chapter " + std::to_string(*level.Chapter));
    // Tested apart from the slots, so one pair of levels can yield two problems.
    if (level.Census->MainSearches < before.Census->MainSearches)
      problems.push_back(LevelName(level) + " has a smaller search (" +
                         std::to_string(level.Census->MainSearches) + ") than " + LevelName(before) +
                         " (" + std::to_string(before.Census->MainSearches) +
                         ") before it in chapter " + std::to_string(*level.Chapter));
  }
}

void CheckViews(const std::vector<TCourseLevel>& levels, std::vector<std::string>& problems) {
  for (const TCourseLevel& level : levels)
    for (const std::string& problem : level.View.Problems)
      problems.push_back(LevelName(level) + ": " + problem);
}

}  // namespace

// Gathers the problems of all checks instead of stopping at the first; an empty list means none
// was found. Copies and views need no chapters and run in any case. The idea and curve checks run
// once any level has a chapter, even if CheckChapters reported problems.
std::vector<std::string> CheckCourse(const std::vector<TCourseLevel>& Levels) {
  std::vector<std::string> problems;
  FindCopies(Levels, problems);
  CheckViews(Levels, problems);
  if (CheckChapters(Levels, problems)) {
    CheckIdeaOrder(Levels, problems);
    CheckCurve(Levels, problems);
  }
  return problems;
}
