// An imported file is untrusted: it goes through the same TSV reader and the same record encoding
// as morvex-dict import, and is refused whole, naming its lines, before anything is written. A
// dictionary is replaced by renaming a finished file over it, so the program never meets half of
// one.
#include "web/web_dictionaries.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <emscripten/emscripten.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

#include "dictionary/file/verb_entry.hpp"
#include "wordlist/dictionary_records.hpp"
#include "wordlist/tsv_text.hpp"

namespace {

using namespace morvex;

// The answer handed to the page; it stays valid until the next call.
std::string answer;

const char* answered(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

std::string reason(const char* what) {
    return std::string(what) + " (" + std::strerror(errno) + ")";
}

// Whole files by the system calls, as the dictionary layer reads and writes its own: the C
// library's streams, which nothing else in the browser edition uses, would bring all of their
// machinery into the wasm for these.
bool read_whole(const char* path, std::string& bytes) {
    const int descriptor = ::open(path, O_RDONLY);
    if (descriptor < 0) return false;
    bytes.clear();
    char chunk[16384];
    ssize_t got = 0;
    while ((got = ::read(descriptor, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(got));
    ::close(descriptor);
    return got == 0;
}

bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(descriptor, bytes.data(), bytes.size());
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

bool write_whole(const std::string& path, std::string_view bytes) {
    const std::string temporary = path + ".new";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (descriptor < 0) return false;
    bool done = write_all(descriptor, bytes);
    done = ::close(descriptor) == 0 && done;
    if (done && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

std::string line_report(std::size_t line, const std::string& detail) {
    return "řádek " + std::to_string(line) + ": " + detail + "\n";
}

// What the learner chose of a word list's reading; the content chooses the rest.
wordlist::ReadOptions reading(int encoding, int separator, int html, int header) {
    wordlist::ReadOptions options;
    if (encoding >= 0) options.encoding = static_cast<wordlist::Encoding>(encoding);
    if (separator > 0) options.separator = static_cast<char32_t>(separator);
    if (html >= 0) options.html = html != 0;
    if (header >= 0) options.header = header != 0;
    return options;
}

// The records a TSV text makes, or the reasons it makes none.
bool records_from_tsv(std::string_view text, const wordlist::ReadOptions& options,
                      std::string& records, std::string& refusal) {
    wordlist::TsvContent content = wordlist::read_tsv(text, options);
    for (const wordlist::TsvProblem& problem : content.problems)
        refusal += line_report(problem.line, problem.message);
    if (!refusal.empty()) return false;
    if (content.entries.size() > MAX_ENTRIES) {
        refusal = line_report(content.entries[MAX_ENTRIES].line,
                              "slovník pojme nejvýše " + std::to_string(MAX_ENTRIES) + " sloves");
        return false;
    }
    // A fresh run of the program types a new dictionary into a buffer that is still all zero.
    VerbEntry buffer;
    records = wordlist::encode_entries(content.entries, buffer);
    return true;
}

// A .slv file is taken as it is when it is whole records within the program's count.
bool records_from_slv(std::string bytes, std::string& records, std::string& refusal) {
    if (bytes.size() % ENTRY_SIZE != 0) {
        refusal = "soubor není slovník: jeho délka " + std::to_string(bytes.size()) +
                  " B není násobkem 52 B\n";
        return false;
    }
    if (bytes.size() / ENTRY_SIZE > MAX_ENTRIES) {
        refusal = "slovník pojme nejvýše " + std::to_string(MAX_ENTRIES) + " sloves\n";
        return false;
    }
    records = std::move(bytes);
    return true;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* morvex_import(const char* source,
                                                          const char* dictionary, int is_tsv,
                                                          int encoding, int separator, int html,
                                                          int header) {
    std::string bytes;
    if (!read_whole(source, bytes)) return answered(reason("soubor nelze přečíst") + "\n");
    std::string records, refusal;
    const bool taken =
        is_tsv != 0
            ? records_from_tsv(bytes, reading(encoding, separator, html, header), records, refusal)
            : records_from_slv(std::move(bytes), records, refusal);
    if (!taken) return answered(refusal);
    if (records.empty()) return answered("soubor neobsahuje žádná slovesa: nic se nezapisuje\n");
    if (!write_whole(dictionary, records)) return answered(reason("slovník nelze uložit") + "\n");
    return answered("");
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* morvex_export_tsv(const char* dictionary,
                                                              const char* target) {
    std::string bytes;
    if (!read_whole(dictionary, bytes)) return answered(reason("slovník nelze přečíst"));
    if (!write_whole(target, wordlist::tsv_text(wordlist::whole_records(bytes))))
        return answered(reason("soubor nelze zapsat"));
    return answered("");
}
