// What the game tells the player of its commands, buttons and menu items, and of the
// targets line: the tooltips' texts, each the thing's name and, where it has one, its key.
#pragma once

#include "program/Commands.h"

#include <string>

// "Вперёд — ...": a palette command; "" for what is no command.
std::string CommandTip(TCommandType Command);
// A panel button's or a menu item's action ("Шаг (S или стрелка вправо)"); "" for numbers
// no button answers to.
std::string ActionTip(int Action);
// What a slot and a command are, as the targets line counts them.
extern const char* const TargetsTip;
