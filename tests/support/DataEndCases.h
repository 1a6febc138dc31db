#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace resivo::test
{

/// One way the data lines of the resistivity fixture (tests/data/batch/resistivity.CTL, 78
/// data, one per line to the end of the file) may end, and what a reader of the control file
/// makes of it.
struct DataEndCase
{
    const char* name;
    /// Changes the fixture's lines; `at` is the index of the line of datum 40.
    std::function<void(std::vector<std::string>& lines, std::size_t at)> edit;
    /// The data read; -1 when the file is refused.
    int data;
    /// Refused: the index of the line named in the refusal, counted from the line of datum 40
    /// (its line number is at + 1 + this). Read: the same for the line at which the data end,
    /// or -1 for the end of the file.
    int line;
};

/// The ways, as the control-file format has its data end: at a line of words, or at an empty
/// line that nothing but empty lines and lines of words follows; data lines after an empty line
/// are refused, and so is a line that begins as a datum and does not read as one.
inline std::vector<DataEndCase> DataEndCases()
{
    const auto insert =
        [](std::vector<std::string>& lines, std::size_t at, std::vector<std::string> added)
    { lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end()); };
    return {
        {"the data to the end of the file", [](auto&, std::size_t) {}, 78, -1},
        {"empty lines after the last datum",
         [&](auto& lines, std::size_t) {
             insert(lines, lines.size(), {"", "   ", "\t"});
         },
         78, -1},
        {"an empty line, then a line of words",
         [&](auto& lines, std::size_t at)
         {
             lines.resize(at + 1);
             insert(lines, lines.size(), {"", "END OF DATA", ""});
         },
         40, 1},
        {"a line of words after datum 40, then more data",
         [&](auto& lines, std::size_t at) { insert(lines, at + 1, {"  End of the first line"}); },
         40, 1},
        {"words right after datum 40, the rest cut",
         [&](auto& lines, std::size_t at)
         {
             lines.resize(at + 1);
             insert(lines, lines.size(), {"Remarks: electrode 12 moved"});
         },
         40, 1},
        {"an empty line after datum 40, then more data",
         [&](auto& lines, std::size_t at) { insert(lines, at + 1, {""}); }, -1, 2},
        {"an empty line, words, then more data",
         [&](auto& lines, std::size_t at) {
             insert(lines, at + 1, {"", "second line"});
         },
         -1, 3},
        {"commas between the fields of datum 40",
         [](auto& lines, std::size_t at)
         {
             std::string& line = lines[at];
             line.erase(0, line.find_first_not_of(' '));
             std::string commas;
             bool blank = false;
             for (const char c : line)
             {
                 if (c == ' ')
                 {
                     blank = true;
                     continue;
                 }
                 commas += blank ? "," : "";
                 commas += c;
                 blank = false;
             }
             line = commas;
         },
         -1, 0},
    };
}

/// The index of the line of datum `datum` in the fixture's lines.
inline std::size_t LineOfDatum(const std::vector<std::string>& lines, int datum)
{
    const std::string head = " " + std::to_string(datum) + "  1 ";
    return static_cast<std::size_t>(std::find_if(lines.begin(), lines.end(),
                                                 [&](const std::string& l)
                                                 { return l.rfind(head, 0) == 0; }) -
                                    lines.begin());
}

} // namespace resivo::test
