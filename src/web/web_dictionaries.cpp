// An imported file is untrusted: it goes through the same TSV reader and the same record encoding
// as morvex-dict import, and is refused whole, naming its lines, before the page stores anything.
#include "web/web_dictionaries.hpp"

#include <cerrno>
#include <emscripten/emscripten.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

#include "dictionary/file/verb_entry.hpp"
#include "web/import_options.hpp"
#include "web/page_exchange.hpp"
#include "wordlist/dictionary_records.hpp"
#include "wordlist/tsv_text.hpp"

namespace {

using namespace morvex;

// The page lists only the dictionaries there are, so one that cannot be read has gone meanwhile
// or is no file; the C library's texts for the other errors, in English, would cost the page a
// download of a kilobyte for nothing a learner could act on.
const char* unreadable_dictionary() {
    return errno == ENOENT ? "slovník nenalezen" : "slovník nelze přečíst";
}

// Through the system calls, not stdio: stdio calls through function pointers, and ASYNCIFY
// instruments every caller of one, which the page would download.
bool read_whole(const char* path, std::string& bytes) {
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    char chunk[16384];
    ssize_t got = 0;
    while ((got = ::read(descriptor, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(got));
    ::close(descriptor);
    return got == 0;
}

std::string line_report(std::size_t line, const std::string& detail) {
    return "řádek " + std::to_string(line) + ": " + detail + "\n";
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
bool records_from_slv(std::string_view bytes, std::string& records, std::string& refusal) {
    if (bytes.size() % ENTRY_SIZE != 0) {
        refusal = "soubor není slovník: jeho délka " + std::to_string(bytes.size()) +
                  " B není násobkem 52 B\n";
        return false;
    }
    if (bytes.size() / ENTRY_SIZE > MAX_ENTRIES) {
        refusal = "slovník pojme nejvýše " + std::to_string(MAX_ENTRIES) + " sloves\n";
        return false;
    }
    records = bytes;
    return true;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* morvex_import(int size, int is_tsv,
                                                          const char* options) {
    wordlist::ReadOptions reading;
    if (auto unknown = web::import_options(options != nullptr ? options : "", reading))
        return web::refused(*unknown + "\n");
    const std::string_view bytes = web::page_input(size);
    std::string records, refusal;
    const bool taken = is_tsv != 0 ? records_from_tsv(bytes, reading, records, refusal)
                                   : records_from_slv(bytes, records, refusal);
    if (!taken) return web::refused(refusal);
    if (records.empty())
        return web::refused("soubor neobsahuje žádná slovesa: nic se nezapisuje\n");
    web::put_output(std::move(records));
    return web::answer("");
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* morvex_export_tsv(const char* dictionary) {
    std::string bytes;
    if (!read_whole(dictionary, bytes)) return web::refused(unreadable_dictionary());
    web::put_output(wordlist::tsv_text(wordlist::whole_records(bytes)));
    return web::answer("");
}
