// What the game tells the player of its commands, buttons and menu items, and of the
// targets line: the tooltips' texts, each the thing's name and, where it has one, its key.
#pragma once

#include "menu/HelpScreen.h"
#include "program/Commands.h"

#include <string>

class TGameInterface;

// "Вперёд — ...": a palette command; "" for what is no command.
std::string CommandTip(TCommandType Command);
// A panel button's or a menu item's action ("Шаг (S или стрелка вправо)"); "" for numbers
// no button answers to.
std::string ActionTip(int Action);
// What a slot and a command are, as the targets line counts them.
extern const char* const TargetsTip;
// The help screen's page: the commands with the pictures of Panel's palette icons, the
// board's rules, the keys and the stars.
THelpContent HelpContent(const TGameInterface& Panel);
