#!/usr/bin/env python3
"""Writes the game's keys into the page's script, from the C++ table.

    make_page_keys.py KEYS_H PAGE_SCRIPT OUT

The page hands the program one number per key: a character's code point, or
minus the PC scan code of a key that types none. Its names for those keys
come from src/machine/keys.h (the control characters and the ScanCode enum),
so the scan codes are written in one place; the script's placeholder line
`const GAME_KEYS = {};  // @GAME_KEYS@` becomes the table.
"""
import json
import re
import sys

PLACEHOLDER = "const GAME_KEYS = {};  // @GAME_KEYS@"


def game_keys(header):
    keys = {}
    # constexpr char ENTER_CHAR = 13;  ->  "Enter": 13
    for name, value in re.findall(r"constexpr char (\w+)_CHAR = (\d+);", header):
        keys[{"ESC": "Esc"}.get(name, name.capitalize())] = int(value)
    body = re.search(r"enum class ScanCode[^{]*\{([^}]*)\}", header)
    if not body:
        sys.exit("make_page_keys: no ScanCode enum in the keys' header")
    for name, value in re.findall(r"(\w+) = (\d+),", body.group(1)):
        keys[name] = -int(value)
    return keys


def main():
    header_path, script_path, out_path = sys.argv[1:]
    with open(header_path, encoding="utf-8") as f:
        keys = game_keys(f.read())
    with open(script_path, encoding="utf-8") as f:
        script = f.read()
    if script.count(PLACEHOLDER) != 1:
        sys.exit(f"make_page_keys: {script_path} does not hold the line {PLACEHOLDER!r} once")
    table = "const GAME_KEYS = " + json.dumps(keys, separators=(", ", ": ")) + ";"
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(script.replace(PLACEHOLDER, table))


if __name__ == "__main__":
    main()
