// The levels of a folder as a course: chapters of one idea each, played in file order.
// Per level it gathers what the course asks beyond completing it: its chapter and title
// (the optional "Chapter" and "Title" keys of GENERAL), its board's shape under the square's
// symmetries, whether the play camera shows it, and the census of its slot-minimal programs
// with a difficulty figure. Across the levels it finds copies of a board, ideas needed
// before the chapter that brings them in, chapters out of order, and bumps in a chapter's
// curve (the fewest slots or the search size falling from one level to the next).
#pragma once

#include "LevelCheck.h"
#include "LevelIdeas.h"
#include "LevelView.h"
#include "Symmetry.h"

#include <optional>
#include <string>
#include <vector>

// The idea each chapter of the shipped course brings in; a chapter not named brings in
// none of the checked ideas (its idea is of another kind: first steps, padlocks, finales).
struct TChapterIdea {
  int Chapter;
  TIdea Idea;
};
const std::vector<TChapterIdea>& CourseIdeas();

struct TCourseLevel {
  std::string File;
  std::optional<int> Chapter;
  std::string Title;
  TBoardShape Shape;
  TLevelView View;
  std::optional<int> FewestSlots;  // proven within the level's limits
  int OpenSlots = 0;               // the slots the level opens
  std::optional<TProgramCensus> Census;
  std::optional<double> Difficulty;

  int Slack() const { return FewestSlots ? OpenSlots - *FewestSlots : 0; }
};

// Reads and studies one level that CheckLevel has reported on.
TCourseLevel StudyLevel(const std::string& FileName, const TLevelReport& Report);

// The difficulty figure: the fewest slots plus the binary logarithm of the search size,
// so one more slot weighs as much as twice as much to search.
double Difficulty(int FewestSlots, uint64_t MainSearches);

// What breaks the course's rules, one line each; empty when nothing does.
std::vector<std::string> CheckCourse(const std::vector<TCourseLevel>& Levels);
