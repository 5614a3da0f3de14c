// The benchmark's figures, each beside its bar, printed as one table: as text for the terminal,
// as Markdown for PERFORMANCE.md.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace morvex::bench {

struct Figure {
    std::string name;
    std::string measured; // the value with its unit
    std::string bar;      // the bar it is held to, or empty for a figure given for context
    bool met = true;
};

class FigureTable {
  public:
    void add(Figure figure) { figures_.push_back(std::move(figure)); }
    // A figure that must stay at or below `bar`.
    void add_at_most(std::string name, double value, double bar, const std::string& unit,
                     int decimals = 0);
    void add_note(std::string name, std::string measured) {
        add({std::move(name), std::move(measured), "", true});
    }

    void print(std::ostream& out) const;
    // The same as a Markdown table: a row beginning with blanks, which belongs to the row above,
    // begins with a dash instead, and a missed bar is in bold.
    void print_markdown(std::ostream& out) const;
    bool all_met() const;
    // How many figures are over their bars.
    std::size_t missed() const;

  private:
    std::vector<Figure> figures_;
};

// The value with the given number of decimals.
std::string fixed(double value, int decimals);

} // namespace morvex::bench
