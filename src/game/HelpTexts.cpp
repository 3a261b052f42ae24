#include "game/HelpTexts.h"

#include "game/Actions.h"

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
};

}  // namespace

const char* const TargetsTip =
    "Ячейка — одно место в программе; вызов функции занимает одну ячейку.\r"
    "Команды — сколько шагов сделает робот.\r"
    "Уложись в цель — получишь три звезды.";

std::string CommandTip(TCommandType Command) {
  for (const auto& row : kCommandTips)
    if (row.Command == Command) return row.Tip;
  return "";
}

std::string ActionTip(int Action) {
  for (const auto& row : kActionTips)
    if (row.Action == Action) return row.Tip;
  return "";
}
