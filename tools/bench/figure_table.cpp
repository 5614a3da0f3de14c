// Column widths from the longest entry; a missed bar is marked in its own column.
#include "figure_table.hpp"

#include <algorithm>
#include <cstdio>
#include <iomanip>

namespace morvex::bench {

// Rounds to the asked number of decimals, so 2.345 with one decimal gives "2.3"; the buffer holds
// at most 63 characters and the end mark.
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The verdict compares the unrounded numbers, while the texts are rounded: 12.4 against a bar of
// 12 with no decimals prints "12" beside "<= 12" and is still missed. A NaN value compares false
// and so counts as missed too.
void FigureTable::add_at_most(std::string name, double value, double bar, const std::string& unit,
                              int decimals) {
    add({std::move(name), fixed(value, decimals) + " " + unit,
         "<= " + fixed(bar, decimals) + " " + unit, value <= bar});
}

void FigureTable::print(std::ostream& out) const {
    // The starting widths are the lengths of the headings "figure", "measured" and "bar", so a
    // column is never narrower than its heading, even with no figures.
    std::size_t name_width = 6, measured_width = 8, bar_width = 3;
    for (const Figure& figure : figures_) {
        name_width = std::max(name_width, figure.name.size());
        measured_width = std::max(measured_width, figure.measured.size());
        bar_width = std::max(bar_width, figure.bar.size());
    }
    // setw holds for one output only and is set again for each column, while left and right stay
    // on the stream until changed. The verdict comes last and needs no padding.
    auto line = [&](const std::string& name, const std::string& measured, const std::string& bar,
                    const std::string& verdict) {
        out << std::left << std::setw(static_cast<int>(name_width)) << name << "  " << std::right
            << std::setw(static_cast<int>(measured_width)) << measured << "  " << std::left
            << std::setw(static_cast<int>(bar_width)) << bar << "  " << verdict << "\n";
    };
    line("figure", "measured", "bar", "");
    for (const Figure& figure : figures_)
        line(figure.name, figure.measured, figure.bar,
             figure.bar.empty() ? "" : (figure.met ? "ok" : "MISSED"));
}

void FigureTable::print_markdown(std::ostream& out) const {
    // Works on its own copy, so the stored figure keeps its plain text for print. The trailing
    // blank is the one add_at_most leaves when the unit is empty.
    auto markdown = [](std::string text) {
        if (text.starts_with("<=")) text.replace(0, 2, "≤");
        while (text.ends_with(' ')) text.pop_back();
        return text;
    };
    out << "| Figure | Measured | Bar | |\n|---|---:|---|---|\n";
    for (const Figure& figure : figures_) {
        // Markdown drops blanks at the start of a cell, so the indent has to become a visible
        // dash: "  drawing" has indent 2 and becomes "– drawing". A name that is empty or all
        // blanks gives npos and stays as it is.
        const std::size_t indent = figure.name.find_first_not_of(' ');
        const std::string name = indent == 0 || indent == std::string::npos
                                     ? figure.name
                                     : "– " + figure.name.substr(indent);
        out << "| " << name << " | " << markdown(figure.measured) << " | " << markdown(figure.bar)
            << " | " << (figure.bar.empty() ? "" : (figure.met ? "ok" : "**missed**")) << " |\n";
    }
}

// Notes are stored as met and cannot fail the table; an empty table counts as met.
bool FigureTable::all_met() const {
    return std::all_of(figures_.begin(), figures_.end(),
                       [](const Figure& figure) { return figure.met; });
}

std::size_t FigureTable::missed() const {
    return static_cast<std::size_t>(std::count_if(
        figures_.begin(), figures_.end(), [](const Figure& figure) { return !figure.met; }));
}

} // namespace morvex::bench
