// korvalin-levels: checks level files and runs programs on them with the game's own board,
// robot and command lists, no window needed.
//
// Sections: usage text, check, run, argument handling.
#include "Course.h"
#include "LevelCheck.h"
#include "ProgramRun.h"
#include "level/ProgramLimits.h"
#include "program/ProgramText.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The usage text promises these values to callers, so a change here needs the same change there.
// Check also ranks them: incomplete outweighs course, which outweighs unproven.
constexpr int kExitOk = 0;
constexpr int kExitIncomplete = 1;  // a level that cannot be, or was not, completed
constexpr int kExitUsage = 2;       // bad arguments, files or program text
constexpr int kExitUnproven = 3;    // no problem found, but a search stopped at its bound
constexpr int kExitCourse = 4;      // the levels break a rule of the course

const char* const kUsage =
    "korvalin-levels: checks levels and runs programs on them with the game's own rules.\n"
    "\n"
    "  korvalin-levels check [--table] FILE|FOLDER...\n"
    "      For each level file (a folder: every *.level in it, by name): what the game\n"
    "      leaves out or cannot use, whether the level can be completed, and the fewest\n"
    "      commands that complete it with one such program; then the fewest slots that\n"
    "      complete it within the level's slot limits (a call counting one), searched\n"
    "      exactly and checked against the level's TargetSlots and NeedsFunction. Every\n"
    "      search is bounded by counted work (states, function bodies, memory), never by\n"
    "      time; what a search could not prove within its bounds is printed as \"not\n"
    "      proven\" with the bound that stopped it. Then\n"
    "      what the course asks: the level's chapter and title, the slack (open slots\n"
    "      past the fewest), how many slot-minimal programs there are, whether a program\n"
    "      of one slot more completes, the ideas every minimal program needs, a difficulty\n"
    "      figure, and whether the play camera shows the start, the robot and the lamps.\n"
    "      Across the levels: no two play one board (mirrored, turned or shifted), no\n"
    "      level needs an idea of a later chapter, and within a chapter the fewest slots\n"
    "      and the search size do not fall. --table also prints the levels as the table\n"
    "      of docs/levels.md. Exit status 1 when a level cannot be completed (within its\n"
    "      limits) or read; 3 when a search stopped at its bound (not proven); 4 when the\n"
    "      levels break a rule of the course.\n"
    "\n"
    "  korvalin-levels run FILE --main \"...\" [--f1 \"...\"] [--f2 \"...\"] [--model FILE]\n"
    "      Runs the program on the level as the game does and tells where the robot ends,\n"
    "      which lamps are lit, whether the level is complete and the command count (the\n"
    "      length of the program with every function call expanded). Commands: move left\n"
    "      right jump light f1 f2 (any letter case, separated by blanks or commas). The\n"
    "      robot's speeds come from models/Bot/model.ini beside this program unless --model\n"
    "      names another description. Exit status 0 when the level is complete, 1 when not.\n"
    "\n"
    "  Exit status 2: bad arguments, a file that cannot be read, bad program text, or\n"
    "  functions that call each other without end. Checking several levels, a level\n"
    "  that cannot be completed (1) outweighs one not proven (3).\n";

// --- check ---------------------------------------------------------------------------------

std::vector<std::string> LevelFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".level")
      files.push_back(entry.path().string());
  // Directory order is unspecified, and the course rules and the table's row numbers depend on the
  // order of the files. The comparison is by character, so a name with "10" comes before one with
  // "2" unless the numbers are padded.
  std::sort(files.begin(), files.end());
  return files;
}

// The main program is named even when it has no commands; a function appears only when its body
// has some.
std::string FoundProgramWords(const TFoundProgram& program) {
  std::string words = "main: " + ProgramWords(program.Main);
  if (!program.Function1.empty()) words += "; f1: " + ProgramWords(program.Function1);
  if (!program.Function2.empty()) words += "; f2: " + ProgramWords(program.Function2);
  return words;
}

// Fatal is tested first, so a fatal finding is an error even if its kind would also leave
// something unproven.
const char* FindingLabel(const TFinding& finding) {
  if (finding.Fatal) return "error: ";
  return LeavesUnproven(finding.Kind) ? "not proven: " : "warning: ";
}

// Precondition: report.Slots holds a search. Its Best may still be empty, which prints as "none";
// whether that answer is proven is a separate matter and is printed either way.
void PrintSlots(const TLevelReport& report) {
  const TSlotSearch& search = *report.Slots;
  std::cout << "  slots: main " << report.Limits[paMain] << ", f1 " << report.Limits[paFunction1]
            << ", f2 " << report.Limits[paFunction2] << "; fewest ";
  if (search.Best)
    std::cout << search.Best->Slots() << " (" << FoundProgramWords(*search.Best) << ")";
  else
    std::cout << "none";
  // The shift by 20 turns bytes into whole MiB, rounding down: 3500000 bytes print as 3.
  std::cout << (search.Proven() ? ", proven" : ", not proven") << " (" << search.Bodies
            << " function bodies, " << search.MainSearches << " main searches, " << search.States
            << " states, " << (search.PeakBytes >> 20) << " MiB)\n";
  if (report.Target) std::cout << "  target: " << *report.Target << " slots\n";
}

void PrintReport(const std::string& file, const TLevelReport& report) {
  std::cout << file << '\n';
  // Findings come before the verdict, so they are printed even for a level where the report ends
  // early below.
  for (const TFinding& finding : report.Findings)
    std::cout << "  " << FindingLabel(finding) << finding.Text << '\n';
  if (!report.Completable) {
    std::cout << "  cannot be completed\n";
    return;
  }
  // Both results are optional: a completable level may lack a solved command search or a slot
  // search, and then that line is left out.
  if (report.Fewest && report.Fewest->Solved())
    std::cout << "  fewest commands: " << report.Fewest->Commands.size() << " ("
              << ProgramWords(report.Fewest->Commands) << "; " << report.Fewest->StatesVisited
              << " states)\n";
  if (report.Slots) PrintSlots(report);
}

// --- check: the course ----------------------------------------------------------------------

std::string Fixed(double value, int decimals) {
  // snprintf cuts the text to the buffer, so an oversized value is shortened, not written past the
  // end. Fixed(2.345, 1) gives "2.3".
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string LooserText(const TProgramCensus& census) {
  return census.Looser ? "yes (" + FoundProgramWords(*census.Looser) + ")" : "no";
}

// A stopped census is reported first, because its count is then not proven and the note on listed
// ideas would add nothing. Otherwise an incomplete census tells how many of the programs its ideas
// were drawn from.
std::string ProgramsText(const TProgramCensus& census) {
  std::string text = std::to_string(census.Programs);
  if (census.Stopped) return text + " (not proven: the census stopped at a bound of its work)";
  if (!census.Complete()) text += " (ideas of the first " + std::to_string(census.Listed) + ")";
  return text;
}

void PrintCourse(const TCourseLevel& level, const TLevelReport& report) {
  std::cout << "  course: chapter " << (level.Chapter ? std::to_string(*level.Chapter) : "none");
  if (!level.Title.empty()) std::cout << " \"" << level.Title << "\"";
  std::cout << "; " << (level.View.InView() ? "in view" : "not in view") << '\n';
  // The lines below need the census. FewestSlots and Difficulty are read without a check of their
  // own, so StudyLevel must set both whenever it sets Census.
  if (!level.Census) return;
  const TProgramCensus& census = *level.Census;
  std::cout << "  target " << *level.FewestSlots << ", slack " << level.Slack() << " of "
            << report.Limits.Total() << " open slots; minimal programs " << ProgramsText(census)
            << "; search size " << census.MainSearches << "; difficulty "
            << Fixed(*level.Difficulty, 1) << '\n';
  std::cout << "  ideas: needs " << IdeasText(census.Needed) << "; uses " << IdeasText(census.Used)
            << '\n';
  std::cout << "  a program of one slot more completes: " << LooserText(census) << '\n';
  if (census.FewerFound)
    std::cout << "  error: the census found a program of fewer slots than the search\n";
}

std::string LimitText(const TLevelReport& report, TProgramArea area) {
  // An area as large as the panel's prints as "all", so the table shows numbers only where a level
  // departs from the panel. With 8 panel slots for function 1, a limit of 8 gives "all" and a
  // limit of 5 gives "5".
  return report.Limits[area] == PanelSlots()[area] ? "all" : std::to_string(report.Limits[area]);
}

// A row of the table in docs/levels.md.
void PrintTableRow(int number, const TCourseLevel& level, const TLevelReport& report) {
  std::cout << "| " << number << " | " << (level.Chapter ? std::to_string(*level.Chapter) : "")
            << " | " << level.Title << " | " << LimitText(report, paMain) << " / "
            << LimitText(report, paFunction1) << " / " << LimitText(report, paFunction2) << " | "
            << (report.NeedsFunction ? "F" + std::to_string(*report.NeedsFunction) : "") << " | ";
  // Both branches must fill the same seven columns, target to difficulty: seven values with six
  // bars between them, or six bars alone. A column added to one branch belongs in the other and in
  // both header lines of PrintTable, or the later cells shift.
  if (level.Census) {
    const TProgramCensus& census = *level.Census;
    std::cout << *level.FewestSlots << " | " << level.Slack() << " | " << ProgramsText(census)
              << " | " << (census.Looser ? "yes" : "no") << " | " << IdeasText(census.Needed)
              << " | " << census.MainSearches << " | " << Fixed(*level.Difficulty, 1);
  } else {
    std::cout << " | | | | | |";
  }
  std::cout << " | " << (level.View.InView() ? "yes" : "no") << " | "
            << (report.Fewest ? std::to_string(report.Fewest->Commands.size()) : "") << " | "
            << (report.Slots && report.Slots->Best ? FoundProgramWords(*report.Slots->Best) : "")
            << " |\n";
}

// Precondition: both lists have the same length and order, since one index reads both. Check keeps
// this by adding to them together. Row numbers are places in the list, counted from 1, not numbers
// taken from the file names.
void PrintTable(const std::vector<TCourseLevel>& levels, const std::vector<TLevelReport>& reports) {
  std::cout << "\n| # | chapter | title | limits main / f1 / f2 | needs | target | slack | "
               "minimal programs | one slot more | ideas the minimal programs need | search size | "
               "difficulty | in view | fewest commands | a slot-minimal program |\n";
  std::cout << "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (size_t i = 0; i < levels.size(); ++i)
    PrintTableRow(static_cast<int>(i) + 1, levels[i], reports[i]);
}

// The list is taken by value because the option is erased from it; what remains is read as paths,
// and --table may stand anywhere among them.
int Check(std::vector<std::string> paths) {
  const auto table = std::find(paths.begin(), paths.end(), "--table");
  const bool printTable = table != paths.end();
  if (printTable) paths.erase(table);
  if (paths.empty()) {
    std::cerr << "check: name at least one level file or folder\n";
    return kExitUsage;
  }
  int status = kExitOk;
  std::vector<TCourseLevel> levels;
  std::vector<TLevelReport> reports;
  for (const std::string& path : paths) {
    // A path that is not a folder is passed on as it is, whatever its extension; the *.level
    // filter applies only inside folders.
    std::vector<std::string> files{path};
    if (std::filesystem::is_directory(path)) {
      files = LevelFilesIn(path);
      if (files.empty()) std::cout << path << ": no *.level files\n";
    }
    for (const std::string& file : files) {
      const TLevelReport report = CheckLevel(file);
      PrintReport(file, report);
      // Incomplete overwrites any earlier status, while unproven is set only over success. So a
      // level with status 3 followed by one with status 1 ends at 1, and the reverse order gives 1
      // as well.
      if (!report.Completable)
        status = kExitIncomplete;
      else if (!report.Proven() && status == kExitOk)
        status = kExitUnproven;
      // An unreadable file has had its report printed and its status counted, but there is no
      // level to study, so it stays out of the course lists and takes no table row.
      if (!FileReadable(file)) continue;
      levels.push_back(StudyLevel(file, report));
      reports.push_back(report);
      PrintCourse(levels.back(), report);
      // The census can change the status after the report did. Fewer slots than the search found
      // means the two disagree, which counts as a failure; a stopped census only lowers success to
      // unproven.
      if (const auto& census = levels.back().Census) {
        if (census->FewerFound) status = kExitIncomplete;
        if (census->Stopped && status == kExitOk) status = kExitUnproven;
      }
    }
  }
  // The course rules compare levels with each other, so this waits until the files of all the
  // paths are gathered.
  const std::vector<std::string> problems = CheckCourse(levels);
  std::cout << "course: " << levels.size() << " levels";
  std::cout << (problems.empty() ? ", no rule broken\n" : "\n");
  for (const std::string& problem : problems) std::cout << "  error: " << problem << '\n';
  if (printTable) PrintTable(levels, reports);
  // A broken course rule replaces success or unproven, but not incomplete: status 3 with a problem
  // becomes 4, status 1 stays 1.
  if (status != kExitIncomplete && !problems.empty()) status = kExitCourse;
  return status;
}

// --- run -----------------------------------------------------------------------------------

struct TRunArguments {
  std::string Level;
  std::string Main, Function1, Function2;
  bool HasMain = false;
  // This default stands unless --model replaces it; Run checks that the file can be read before
  // using it.
  std::string Model = DataPath("models\\Bot\\model.ini");
};

// Too long a list only draws a warning, and the program still runs. The count is of commands as
// written, with a call counting one, because that is what fills the panel's slots.
void WarnAboutSlots(const char* name, const TArrCommands& list, int slots) {
  if (static_cast<int>(list.size()) > slots)
    std::cout << "warning: " << name << " has " << list.size() << " commands; the panel has "
              << slots << " slots for it on this level\n";
}

// On an error the message names the option it came from and out keeps its old value.
bool ParseArea(const char* option, const std::string& text, TArrCommands& out) {
  const TParsedProgram parsed = ParseProgram(text);
  if (!parsed.Error.empty()) {
    std::cerr << option << ": " << parsed.Error << '\n';
    return false;
  }
  out = parsed.Commands;
  return true;
}

void PrintRun(const TRunResult& result) {
  // Frames equals the limit when the safety net ended the run, but it is smaller when the robot
  // stopped being busy before the program ran out. The end state is printed in either case.
  if (!result.Finished)
    std::cout << "the robot did not finish within " << result.Frames << " frames\n";
  std::cout << "robot ends on cell " << CellText(result.Cell) << ", height " << result.Height
            << ", heading " << result.HeadingCode << '\n';
  size_t lit = 0;
  for (bool on : result.Lit) lit += on ? 1 : 0;
  std::cout << "lamps lit: " << lit << " of " << result.Lamps.size() << '\n';
  // Lamps and Lit are parallel: entry i of one belongs to entry i of the other.
  for (size_t i = 0; i < result.Lamps.size(); ++i)
    std::cout << "  " << CellText(result.Lamps[i]) << (result.Lit[i] ? " on" : " off") << '\n';
  std::cout << "level complete: " << (result.Complete ? "yes" : "no") << '\n';
  std::cout << "command count: " << result.CommandCount << '\n';
}

// Everything that can be refused is checked before the board is built: files, then program text,
// then endless calls. Those failures return the usage status; once the program runs, the status
// tells only whether the level was completed.
int Run(const TRunArguments& args) {
  if (!FileReadable(args.Level)) {
    std::cerr << "run: cannot read the level file " << args.Level << '\n';
    return kExitUsage;
  }
  if (!FileReadable(args.Model)) {
    std::cerr << "run: cannot read the robot description " << args.Model
              << " (name one with --model)\n";
    return kExitUsage;
  }
  TArrCommands main, function1, function2;
  // The areas are parsed in order and the first error ends the chain, so one run reports one bad
  // area.
  if (!ParseArea("--main", args.Main, main) || !ParseArea("--f1", args.Function1, function1) ||
      !ParseArea("--f2", args.Function2, function2))
    return kExitUsage;
  // This must come before ExpandProgram: calls that lead back to themselves have no finite
  // expansion.
  if (HasEndlessCall(main, function1, function2)) {
    std::cerr << "run: the functions call themselves or each other without end; the game "
                 "refuses this program\n";
    return kExitUsage;
  }
  // RunProgram accepts only a flat program. With main "f1 f1" and function 1 "move light" this
  // gives four commands, the count that PrintRun shows, while the slot warnings below use the
  // unexpanded lists.
  const TArrCommands program = ExpandProgram(main, function1, function2);
  THeadlessBoard board(args.Model);
  board.Load(args.Level);
  // The limits depend on the level, so they can be read only after Load.
  const TProgramLimits limits = LevelLimits(board.Board(), PanelSlots());
  WarnAboutSlots("the main program", main, limits[paMain]);
  WarnAboutSlots("function 1", function1, limits[paFunction1]);
  WarnAboutSlots("function 2", function2, limits[paFunction2]);
  std::cout << "program: " << ProgramWords(program) << '\n';
  const TRunResult result = RunProgram(board, program);
  PrintRun(result);
  return result.Complete ? kExitOk : kExitIncomplete;
}

// --- Argument handling -----------------------------------------------------------------------

bool ReadRunArguments(const std::vector<std::string>& args, TRunArguments& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Points at the field that the option fills, or stays null for an argument that is no known
    // option. One block below can then fetch the value for all four options.
    std::string* value = nullptr;
    if (arg == "--main") {
      value = &out.Main;
      out.HasMain = true;
    } else if (arg == "--f1") {
      value = &out.Function1;
    } else if (arg == "--f2") {
      value = &out.Function2;
    } else if (arg == "--model") {
      value = &out.Model;
    }
    if (value) {
      // An option in last place has nothing after it to read; this check keeps the step to the
      // next argument inside the list. Whatever follows an option is taken as its value, even if
      // it begins with dashes. If an option is repeated, the last value wins.
      if (i + 1 == args.size()) {
        std::cerr << "run: " << arg << " needs a value\n";
        return false;
      }
      *value = args[++i];
    } else if (arg.rfind("--", 0) == 0 || !out.Level.empty()) {
      // Reached by an unknown option, or by a second plain argument when the level file is already
      // named.
      std::cerr << "run: unexpected argument \"" << arg << "\"\n";
      return false;
    } else {
      out.Level = arg;
    }
  }
  // HasMain records that the option was given, so an empty main program can be run on purpose
  // while a forgotten --main is refused.
  if (out.Level.empty() || !out.HasMain) {
    std::cerr << "run: name a level file and give --main\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The min skips the program name yet keeps the range valid when argc is 0.
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kUsage;
    // The same text answers two cases: asked for, it is a success; shown because no command was
    // given, it is a usage error.
    return args.empty() ? kExitUsage : kExitOk;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "check") return Check(rest);
  if (args[0] == "run") {
    TRunArguments runArgs;
    if (!ReadRunArguments(rest, runArgs)) return kExitUsage;
    return Run(runArgs);
  }
  std::cerr << "unknown command \"" << args[0] << "\"; see korvalin-levels --help\n";
  return kExitUsage;
}
