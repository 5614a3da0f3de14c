/* The yardstick for the start-up figure: a minimal ncurses program in C, as a user would write
 * one, that draws a given frame of 25 rows (as the benchmark captured it from morvex) and waits
 * for a key. */
#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>

enum { ROWS = 25, ROW_BYTES = 80 * 5 + 2 };

static int hex_digit(char digit) {
    return digit >= 'a' ? digit - 'a' + 10 : digit >= 'A' ? digit - 'A' + 10 : digit - '0';
}

static size_t utf8_length(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

/* A row of the frame file: for every cell its ANSI colour as a hex digit, then its UTF-8
 * character. */
static void draw_row(int row, const char* cells) {
    size_t at = 0;
    const size_t end = strcspn(cells, "\n");
    move(row, 0);
    while (at + 1 < end) {
        const int colour = hex_digit(cells[at++]);
        const size_t length = utf8_length((unsigned char)cells[at]);
        attrset(COLOR_PAIR(colour + 1));
        addnstr(cells + at, (int)length);
        at += length;
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: ncurses_reference FRAME\n");
        return 2;
    }
    setlocale(LC_ALL, "C.UTF-8");
    FILE* frame = fopen(argv[1], "r");
    if (frame == NULL) return 1;
    static char rows[ROWS][ROW_BYTES];
    int count = 0;
    while (count < ROWS && fgets(rows[count], ROW_BYTES, frame) != NULL) ++count;
    fclose(frame);

    initscr();
    raw();
    noecho();
    start_color();
    for (short colour = 0; colour < 16 && colour < COLORS; ++colour)
        init_pair((short)(colour + 1), colour, COLOR_BLACK);
    for (int row = 0; row < count; ++row) draw_row(row, rows[row]);
    refresh();
    getch();
    endwin();
    return 0;
}
