/*
 * Supplies the Russian texts of the tooltips and the help page from constant tables that are
 * searched row by row. A lookup that matches no row gives an empty string, so a caller may pass a
 * number without checking it first. The help page is put together anew on each call, and only its
 * command rows depend on the panel, which lends them its palette pictures.
 */
#include "game/HelpTexts.h"

#include "game/Actions.h"
#include "interface/uGameInterface.h"

namespace {

// The panel's font has Windows-1251's letters only: no arrows or multiplication signs.
constexpr struct {
  TCommandType Command;
  const char* Tip;
} kCommandTips[] = {
    {ctMove, "Вперёд — шаг на соседнюю клетку той же высоты"},
    {ctRotateCCW, "Налево — поворот на месте"},
    {ctRotateCW, "Направо — поворот на месте"},
    {ctJump, "Прыжок — на блок выше или вниз на любую высоту"},
    {ctLight, "Свет — зажечь или погасить лампу под роботом"},
    {ctF1, "Функция 1 — выполнить команды функции 1"},
    {ctF2, "Функция 2 — выполнить команды функции 2"},
};

// The keys named in these tips are plain text: a binding changed in TGame::kKeys must be changed
// here and in the help page's key section by hand.
constexpr struct {
  int Action;
  const char* Tip;
} kActionTips[] = {
    {gaSaveAndQuit, "Выход (игра сохранится)"},
    {gaAbout, "Об игре"},
    {gaRunOrStop, "Пуск / Стоп: робот выполнит Главную"},
    {gaReset, "Сброс: очистить программу (Ctrl+Z вернёт)"},
    {gaShowMenu, "Меню"},
    {gaPauseOrResume, "Пауза (Пробел)"},
    {gaStep, "Шаг (S или стрелка вправо)"},
    {gaHint, "Подсказка: покажет решение,\rно звёзд за уровень будет не больше двух"},
    {gaRestoreProgram, "Вернуть программу, запущенную последней"},
    {gaSpeed, "Скорость: x1, x2, x4 (клавиши + и -)"},
    {gaContinue, "Продолжить с сохранённого уровня"},
    {gaNewGame, "Новая игра с уровня 1"},
    {gaLevelSelect, "Уровни: сыграть пройденный уровень снова"},
    {gaHelp, "Справка: команды, правила, клавиши и звёзды"},
};

// The help page's line of each command, shorter than its tooltip to fit beside its icon.
constexpr struct {
  // A command needs a row both here and in kCommandTips: without this one it is missing from the
  // help page, without the other it has no tooltip. The order of rows here is their order on the
  // page.
  TCommandType Command;
  const char* Line;
} kCommandLines[] = {
    {ctMove, "Вперёд — шаг на соседнюю клетку"},
    {ctRotateCCW, "Налево — поворот на месте"},
    {ctRotateCW, "Направо — поворот на месте"},
    {ctJump, "Прыжок — на блок вверх или вниз"},
    {ctLight, "Свет — зажечь или погасить лампу"},
    {ctF1, "Функция 1 — выполнить её команды"},
    {ctF2, "Функция 2 — выполнить её команды"},
};

// Each line becomes a row with an empty picture name, so plain text and the commands with icons
// share one row type.
THelpSection TextSection(const char* Title, std::initializer_list<const char*> Lines, int Column) {
  THelpSection section{Title, {}, Column};
  for (const char* line : Lines) section.Rows.push_back({"", line});
  return section;
}

// The picture the palette shows for Command; "" when the panel has no icon for it.
std::string IconPicture(const TGameInterface& panel, TCommandType Command) {
  const TInterfaceArea* icons = panel.IconsArea();
  // The loop has no count to go by and ends at the first null button. With no palette area it ends
  // before the first step, and the result is "" as well.
  for (int i = 0; icons && icons->Buttons(i); ++i)
    if (icons->Buttons(i)->FCommand == Command) return icons->Buttons(i)->FImageOff;
  return "";
}

}  // namespace

// The extern declaration in the header gives this pointer external linkage; a const at namespace
// scope would otherwise be visible in this file only.
const char* const TargetsTip =
    "Ячейка — одно место в программе; вызов функции занимает одну ячейку.\r"
    "Команды — сколько шагов сделает робот.\r"
    "Уложись в цель — получишь три звезды.";

// Sections are added in reading order within their column: commands and board in column 0, keys
// and stars in column 1. A command whose icon the panel lacks keeps its line and just gets no
// picture.
THelpContent HelpContent(const TGameInterface& Panel) {
  THelpContent content{"Справка", {}, "Щелчок, Esc или «Справка» — закрыть"};
  THelpSection commands{"Команды", {{"", "Перетащи их в Главную и нажми Пуск."}}, 0};
  for (const auto& row : kCommandLines) commands.Rows.push_back({IconPicture(Panel, row.Command), row.Line});
  content.Sections.push_back(commands);
  // Long sentences are split by hand into several rows, as with the jump rule, which takes the
  // second and third.
  content.Sections.push_back(TextSection("Поле",
                                         {"Шаг — только на клетку той же высоты.",
                                          "Прыжок — на один блок выше",
                                          "или вниз на любую высоту.",
                                          "Зажги все лампы — уровень пройден."},
                                         0));
  content.Sections.push_back(TextSection("Клавиши",
                                         {"Пробел — пауза и продолжение",
                                          "S или стрелка вправо — шаг",
                                          "Home — камера на место",
                                          "+ и - — быстрее и медленнее",
                                          "Ctrl+Z и Ctrl+Y — отменить и вернуть",
                                          "Правая кнопка мыши — вращать камеру",
                                          "Esc — из уровней в меню"},
                                         1));
  // The grading rule in words: a change to StarsFor or kStarsAfterHint must be carried over here,
  // and the two-star limit also to the tip of gaHint.
  content.Sections.push_back(TextSection("Звёзды",
                                         {"Цель — ячейки и команды",
                                          "у лучшего решения.",
                                          "Уложился в цель — три звезды,",
                                          "на четверть больше — две, иначе одна.",
                                          "После подсказки — не больше двух."},
                                         1));
  return content;
}

std::string CommandTip(TCommandType Command) {
  for (const auto& row : kCommandTips)
    if (row.Command == Command) return row.Tip;
  return "";
}

// Takes a plain int because button numbers come from the layout: 3, which no action uses, passes
// every row and gives "".
std::string ActionTip(int Action) {
  for (const auto& row : kActionTips)
    if (row.Action == Action) return row.Tip;
  return "";
}
