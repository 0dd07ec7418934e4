// A small VORTEL.DAT for the tests: nine logo lines, the free lines, the two
// marker lines and a boxed 25-row maze with plenty of floor and two prizes.
#pragma once

#include <string>
#include <vector>

namespace vortel::test {

inline std::vector<std::string> handMadeLogo() {
    return {"#   #  ###  ####  #####",
            "#   # #   # #   #   #",
            "#   # #   # ####    #",
            " # #  #   # #  #    #",
            "  #    ###  #   #   #",
            "",
            "EEEEE L",
            "E     L",
            "EEEEE LLLLL"};
}

inline std::vector<std::string> handMadeMaze() {
    std::vector<std::string> rows;
    rows.push_back("\xC9" + std::string(78, '\xCD') + "\xBB");
    for (int r = 2; r <= 24; ++r) {
        rows.push_back("\xBA" + std::string(78, ' ') + "\xBA");
    }
    rows.push_back("\xC8" + std::string(78, '\xCD') + "\xBC");
    rows[1][40] = '@';
    rows[22][10] = '@';
    return rows;
}

// The file's bytes, lines ended by CR LF; logo lines are quoted so that their
// leading blanks stay.
inline std::string handMadeDataFile() {
    std::string bytes;
    auto line = [&bytes](const std::string& text) { bytes += text + "\r\n"; };
    for (const std::string& logo : handMadeLogo()) {
        line("\"" + logo + "\"");
    }
    for (int i = 0; i < 4; ++i) {
        line("free text");
    }
    line("<*>");
    for (const std::string& row : handMadeMaze()) {
        line(row);
    }
    for (int i = 0; i < 6; ++i) {
        line("");
    }
    line("<*>");
    return bytes;
}

}  // namespace vortel::test
