// The bytes the page and the program hand each other through the program's memory: the page
// writes a call's input into the room morvex_input makes, the call leaves what it made in the
// output and answers with a text. Each stays valid until the next of these calls; making room may
// grow the memory, so the page takes its view of the memory after morvex_input.
#pragma once

#include <string>
#include <string_view>

namespace morvex::web {

// The first `size` bytes of the room the page wrote into, no more than it has.
std::string_view page_input(int size);

void put_output(std::string bytes);

// The answer handed to the page: "" with the output made, or why there is none.
const char* answer(std::string text);

// Why there is no output, the output left empty.
const char* refused(std::string reason);

} // namespace morvex::web

extern "C" {

unsigned char* morvex_input(int size);
const unsigned char* morvex_output(void);
int morvex_output_size(void);
}
