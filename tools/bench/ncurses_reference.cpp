// The yardstick for the start-up figure: a minimal ncurses program that draws a given frame of
// 25 rows (as the benchmark captured it from morvex) and waits for a key.
#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <curses.h>

// Each line of the frame file is one row: for every cell its ANSI colour as a hex digit, then the
// cell's UTF-8 character.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ncurses_reference FRAME\n");
        return 2;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    std::ifstream frame(argv[1]);
    std::vector<std::string> rows;
    for (std::string row; std::getline(frame, row);) rows.push_back(row);

    initscr();
    raw();
    noecho();
    start_color();
    for (short colour = 0; colour < 16 && colour < COLORS; ++colour)
        init_pair(static_cast<short>(colour + 1), colour, COLOR_BLACK);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        move(static_cast<int>(row), 0);
        const std::string& cells = rows[row];
        for (std::size_t at = 0; at < cells.size();) {
            const int colour = std::stoi(cells.substr(at, 1), nullptr, 16);
            ++at;
            std::size_t length = 1;
            const auto lead = static_cast<unsigned char>(cells[at]);
            if (lead >= 0xF0)
                length = 4;
            else if (lead >= 0xE0)
                length = 3;
            else if (lead >= 0xC0)
                length = 2;
            attrset(COLOR_PAIR(colour + 1));
            addnstr(cells.c_str() + at, static_cast<int>(length));
            at += length;
        }
    }
    refresh();
    getch();
    endwin();
    return 0;
}
