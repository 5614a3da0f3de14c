// morvex-link-bench (make bench): how long a dictionary's link is and how large its QR code, for
// lists drawn from the starter, the whole starter, a drawn list edited, and new verbs; the links
// of version 1 beside those of version 2. The figures hold the bars a classroom sets: 40 starter
// verbs and the whole starter in a code the back rows read (version 10), the edited list in one
// of version 12 at most. Exits 1 when a bar is missed.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "dictionary/file/crc32.hpp"
#include "morvex-dict/qr_drawing.hpp"
#include "wordlist/base64url.hpp"
#include "wordlist/dictionary_link.hpp"
#include "wordlist/percent_text.hpp"
#include "wordlist/raw_deflate.hpp"

namespace {

using namespace morvex;

constexpr const char* SITE = "https://example.org/morvex/";
constexpr const char* NAME = "Slovesa 7.A";
// A version no QR code has: none up to 40 holds the link.
constexpr int NO_VERSION = 0;
// Draws of each size from the starter, the largest link of them counted.
constexpr int DRAWS = 101;

std::vector<std::string> lines_of(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line.front() != '#') lines.push_back(line + "\n");
    return lines;
}

struct Figures {
    std::size_t chars = 0, bytes = 0;
    int version = NO_VERSION;
};

int version_of(const std::string& link) {
    auto code = dict::qr_code(link, 40);
    return std::holds_alternative<dict::QrCode>(code) ? std::get<dict::QrCode>(code)->version
                                                      : NO_VERSION;
}

// As morvex-dict link made it before links had a preset: base64url in the code's byte mode.
Figures version_1(const std::string& tsv) {
    const std::string deflated = wordlist::deflate_raw(tsv).value();
    std::string data;
    for (int shift = 24; shift >= 0; shift -= 8) data += char((crc32_of(tsv) >> shift) & 0xFF);
    std::string link(SITE);
    link.append("#slovnik=").append(wordlist::percent_encode(NAME)).append("&v1=");
    link.append(wordlist::base64url_encode(data.append(deflated)));
    return {link.size(), 4 + deflated.size(), version_of(link)};
}

std::string link_of(const std::string& tsv) {
    return std::get<std::string>(wordlist::make_dictionary_link(SITE, NAME, tsv));
}

Figures version_2(const std::string& tsv) {
    const std::string link = link_of(tsv);
    const std::size_t data = wordlist::link_data_offset(link);
    const std::size_t base32 = link.size() - link.find('.', data) - 1;
    return {link.size(), base32 * 5 / 8, version_of(link)};
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

// The drawn list whose link is longest: what a classroom code must hold whichever list it is.
std::string longest_draw(const std::vector<std::string>& starter, std::size_t count) {
    std::mt19937 random(1);
    std::string longest;
    std::size_t longest_chars = 0;
    for (int draw = 0; draw < DRAWS; ++draw) {
        std::vector<std::string> picked;
        std::sample(starter.begin(), starter.end(), std::back_inserter(picked), count, random);
        const std::string tsv = joined(picked);
        if (const std::size_t chars = link_of(tsv).size(); chars > longest_chars) {
            longest = tsv;
            longest_chars = chars;
        }
    }
    return longest;
}

// 40 drawn verbs, five of their meanings changed, two new verbs after them.
std::string edited(const std::vector<std::string>& starter, const std::vector<std::string>& fresh) {
    std::mt19937 random(2);
    std::vector<std::string> picked;
    std::sample(starter.begin(), starter.end(), std::back_inserter(picked), 40, random);
    for (int i = 0; i < 5; ++i) {
        std::string& line = picked[static_cast<std::size_t>(i) * 7];
        const std::size_t meaning = line.find('\t') + 1;
        line.replace(meaning, line.find('\t', meaning) - meaning, "jiný význam");
    }
    picked.insert(picked.end(), fresh.begin(), fresh.begin() + 2);
    return joined(picked);
}

// The most lines from the front of `lines` (or the longest draw of them) in a classroom code.
std::size_t most_in_a_classroom_code(const std::vector<std::string>& lines, bool drawn) {
    std::size_t count = 0;
    while (count < lines.size()) {
        const std::vector<std::string> front(lines.begin(), lines.begin() + count + 1);
        const std::string tsv = drawn ? longest_draw(lines, count + 1) : joined(front);
        const int version = version_2(tsv).version;
        if (version == NO_VERSION || version > dict::CLASSROOM_QR_VERSION) break;
        ++count;
    }
    return count;
}

bool row(const char* list, const std::string& tsv, int bar) {
    const Figures one = version_1(tsv), two = version_2(tsv);
    const bool held = bar == 0 || (two.version != NO_VERSION && two.version <= bar);
    std::printf("| %-36s | %5zu | %5zu | %3d | %5zu | %5zu | %3d | %-9s |\n", list, one.chars,
                one.bytes, one.version, two.chars, two.bytes, two.version,
                bar == 0 ? "" : (held ? "<= " + std::to_string(bar) + " ok" : "MISSED").c_str());
    return held;
}

} // namespace

int main() {
    const std::vector<std::string> starter = lines_of(STARTER_TSV);
    const std::vector<std::string> fresh = lines_of(NEW_VERBS_TSV);
    std::printf("Links to \"%s\" on %s; QR codes at level M, version 0 where none up to 40 holds "
                "the link.\n\n",
                NAME, SITE);
    std::printf("| %-36s | %5s | %5s | %3s | %5s | %5s | %3s | %-9s |\n", "list", "v1 ch", "bytes",
                "QR", "v2 ch", "bytes", "QR", "bar");
    std::printf("|%s|\n", std::string(102, '-').c_str());
    bool held = row("20 starter verbs (longest of 101)", longest_draw(starter, 20), 0);
    held &= row("40 starter verbs (longest of 101)", longest_draw(starter, 40), 10);
    held &= row("the whole starter (182 verbs)", joined(starter), 10);
    held &= row("40 starter, 5 meanings edited, 2 new", edited(starter, fresh), 12);
    held &= row("40 new verbs", joined({fresh.begin(), fresh.begin() + 40}), 0);
    std::printf("\nOne classroom code (version %d) carries %zu starter verbs drawn at random, "
                "%zu new verbs.\n",
                dict::CLASSROOM_QR_VERSION, most_in_a_classroom_code(starter, true),
                most_in_a_classroom_code(fresh, false));
    return held ? 0 : 1;
}
