// A dictionary's link for the page, in the codec's three steps around the browser's deflate,
// which the page runs in between: the program, suspended while the page calls it, cannot await
// the browser's DecompressionStream itself. Reading a link:
//   morvex_link_unpack(link) → the stream in the output, the name in morvex_link_name(), the
//   site's file of the preset it was deflated against in morvex_link_preset() + ".tsv";
//   the page inflates it, stopping once it has more than morvex_link_inflate_limit() bytes;
//   morvex_input(n), the bytes written there, morvex_link_check(n, ending).
// Making one: the TSV (morvex_export_tsv) and its raw deflate against the newest preset, the
// site's TuLo.tsv, back to back in the input, then morvex_link_make. Every refusal is in Czech,
// as morvex-dict's catalogue has it.
#pragma once

extern "C" {

// "" with the link's raw deflate stream in the output, or why the link is refused before
// anything is inflated: too long, damaged, of a later version, or badly named.
const char* morvex_link_unpack(const char* link);

// The name the last link unpacked carries, in UTF-8 ("" after a refusal).
const char* morvex_link_name(void);

// The assignment's key the last link unpacked carries (base32), or "" for none.
const char* morvex_link_assignment(void);

// The site's file of the preset the last link unpacked was deflated against, without ".tsv", or
// "" for a link of version 1: the newest preset is the starter's TSV, TuLo.tsv, which every visit
// keeps; an older one is <id>.tsv.
const char* morvex_link_preset(void);

// The most bytes the page inflates a link's stream to: it stops one past it.
int morvex_link_inflate_limit(void);

// Whether the `size` bytes of input, what the last unpacked link's stream inflated to, are the
// word list the link carries: "" or the refusal. `ending`: 0 the stream inflated whole, 1 the
// page stopped past the limit, 2 the browser rejected the stream as damaged.
const char* morvex_link_check(int size, int ending);

// "" with the link to the dictionary `name` on the `site` in the output, or the refusal. The
// input holds the dictionary's TSV (`tsv_size` bytes) and behind it its raw deflate against the
// newest preset (`deflated_size` bytes). With an `assignment` key (base32, not ""), the link
// makes the list that assignment.
const char* morvex_link_make(const char* site, const char* name, const char* assignment,
                             int tsv_size, int deflated_size);
}
