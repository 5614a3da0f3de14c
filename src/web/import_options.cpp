// The names are the command line's (encoding_named, separator_named, --html, --no-html,
// --header, --no-header), so that the page's choices and a teacher's morvex-dict read alike.
#include "web/import_options.hpp"

#include <algorithm>

namespace morvex::web {

namespace {

// A flag's value: its name, or its name after "no-".
std::optional<bool> flag_named(std::string_view flag, std::string_view name) {
    if (name == flag) return true;
    if (name.starts_with("no-") && name.substr(3) == flag) return false;
    return std::nullopt;
}

// Whether the name is one of the option's choices, or empty, which leaves it to the content.
template <typename Choice>
bool choose(std::optional<Choice>& option, std::optional<Choice> named, std::string_view name) {
    option = named;
    return named.has_value() || name.empty();
}

bool take(std::string_view key, std::string_view name, wordlist::ReadOptions& options) {
    if (key == "encoding") return choose(options.encoding, wordlist::encoding_named(name), name);
    if (key == "separator") return choose(options.separator, wordlist::separator_named(name), name);
    if (key == "html") return choose(options.html, flag_named("html", name), name);
    if (key == "header") return choose(options.header, flag_named("header", name), name);
    return false;
}

} // namespace

std::optional<std::string> import_options(std::string_view text, wordlist::ReadOptions& options) {
    while (!text.empty()) {
        const std::string_view part = text.substr(0, text.find('&'));
        text.remove_prefix(std::min(text.size(), part.size() + 1));
        const std::size_t equals = part.find('=');
        const std::string_view name =
            equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1);
        if (!part.empty() && !take(part.substr(0, equals), name, options))
            return "neznámá volba čtení „" + std::string(part) + "“";
    }
    return std::nullopt;
}

} // namespace morvex::web
