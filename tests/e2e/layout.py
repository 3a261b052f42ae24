#!/usr/bin/env python3
"""Screen places of the menu items and the panel's buttons, worked out from the program
folder's gui/menu.ini and gui/interface.ini by the game's own layout rules, printed as
shell assignments (NAME_X=.. NAME_Y=..) for the end-to-end scripts to eval.

Names: MENU1..MENUn (item centres); ICON1..ICONn (palette); MAIN1.., F1_1.., F2_1..
(program slots); BUTTON1.. (interface buttons); TEXT (the command-count text's corner).
ICON_move, ICON_left, ICON_right, ICON_jump, ICON_light, ICON_f1, ICON_f2: the palette
icon of each command. Pictures, relative to the program folder: MENUn_OFF, MENUn_SELECT; ICONn_OFF;
BUTTONn_IMAGE1, BUTTONn_IMAGE2.
Usage: layout.py PROGRAM_FOLDER
"""
import configparser
import shlex
import sys


def read_ini(path):
    # Section and key names without regard to case, the first of a repeated name winning.
    ini = configparser.ConfigParser(strict=False, interpolation=None,
                                    comment_prefixes=(";",), inline_comment_prefixes=None)
    ini.optionxform = str.lower
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        ini.read_string(f.read())
    return ini


def string(ini, section, key, default=""):
    for name in ini.sections():
        if name.lower() == section.lower():
            return ini[name].get(key.lower(), default).strip()
    return default


def integer(ini, section, key, default):
    try:
        return int(string(ini, section, key, str(default)))
    except ValueError:
        return default


def picture(folder, value):
    return folder + "/" + value.replace("\\", "/")


# The palette icons' "Action" values and the names the scripts give the commands.
COMMANDS = {1: "move", 2: "left", 3: "right", 4: "jump", 5: "light", 6: "f1", 7: "f2"}


def nearest(x):
    # Halves go to the even neighbour, as the game rounds.
    return round(x)


def menu_items(folder):
    ini = read_ini(folder + "/gui/menu.ini")
    count = integer(ini, "MENU", "Count", 0)
    width = integer(ini, "MENU", "Width", 100)
    height = integer(ini, "MENU", "Height", 20)
    pos_x = integer(ini, "MENU", "PosX", 0)
    pos_y = integer(ini, "MENU", "PosY", 0)
    interval = integer(ini, "MENU", "Interval", 5)
    # Named by the item's action number (its "Action" key, by default its place).
    for n in range(1, count + 1):
        action = integer(ini, f"ITEM{n}", "Action", n)
        yield f"MENU{action}", pos_x + width // 2, pos_y + (height + interval) * (n - 1) + height // 2
        yield f"MENU{action}_OFF", picture("gui", string(ini, f"ITEM{n}", "Off"))
        yield f"MENU{action}_SELECT", picture("gui", string(ini, f"ITEM{n}", "Select"))


def area_slots(ini, section, prefix, w, h, s):
    pos_x = integer(ini, section, "PosX", 0)
    pos_y = integer(ini, section, "PosY", 0)
    width = integer(ini, section, "Width", 0)
    height = integer(ini, section, "Height", 0)
    count = integer(ini, section, "CountAreaButtons", 0)
    columns = nearest(width - s) // (w + s)
    centre_x = pos_x + width // 2
    centre_y = pos_y + height // 2
    x0 = nearest(centre_x - width / 2 + w / 2 + s)
    y0 = nearest(centre_y - height / 2 + h / 2 + 20)
    for k in range(1, count + 1):
        row, column = divmod(k - 1, columns)
        yield f"{prefix}{k}", x0 + column * (w + s), y0 + row * (h + s)


def panel(folder):
    ini = read_ini(folder + "/gui/interface.ini")
    w = integer(ini, "GENERAL", "AreaButtonWidth", 35)
    h = integer(ini, "GENERAL", "AreaButtonHeight", 35)
    s = integer(ini, "GENERAL", "AreaButtonSpace", 2)
    yield from area_slots(ini, "AREA_ICONS", "ICON", w, h, s)
    for n in range(1, integer(ini, "AREA_ICONS", "CountAreaButtons", 0) + 1):
        yield f"ICON{n}_OFF", picture("gui/interface", string(ini, f"AREA_BUTTON{n}", "ImageOff"))
        action = integer(ini, f"AREA_BUTTON{n}", "Action", 0)
        if action in COMMANDS:
            yield f"ICON_{COMMANDS[action]}", str(n)
    yield from area_slots(ini, "AREA_MAIN_METHOD", "MAIN", w, h, s)
    yield from area_slots(ini, "AREA_FUNCTION1", "F1_", w, h, s)
    yield from area_slots(ini, "AREA_FUNCTION2", "F2_", w, h, s)
    for n in range(1, integer(ini, "GENERAL", "CountInterfaceButtons", 0) + 1):
        section = f"INTERFACE_BUTTON{n}"
        yield (f"BUTTON{n}",
               integer(ini, section, "PosX", 10) + integer(ini, section, "Width", 200) // 2,
               integer(ini, section, "PosY", 10) + integer(ini, section, "Height", 50) // 2)
        for state in (1, 2):
            yield (f"BUTTON{n}_IMAGE{state}",
                   picture("gui/interface", string(ini, section, f"ImageState{state}")))
    yield ("TEXT", integer(ini, "GENERAL", "CountCommandsTextPosX", 100),
           integer(ini, "GENERAL", "CountCommandsTextPosY", 10))


def main():
    folder = sys.argv[1]
    for name, *value in list(menu_items(folder)) + list(panel(folder)):
        if len(value) == 2:
            print(f"{name}_X={value[0]} {name}_Y={value[1]}")
        else:
            print(f"{name}={shlex.quote(value[0])}")


if __name__ == "__main__":
    main()
