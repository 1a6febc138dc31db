#pragma once

#include <string>
#include <vector>

namespace resivo::test
{

/// One way of spoiling a data line of a control file so that it no longer reads as a datum,
/// though each of its pieces still starts with a number.
struct GarbledDataLine
{
    const char* name;
    std::string line; ///< what stands in place of the data line
};

/// The ways a data line of the resistivity fixture (tests/data/batch/resistivity.CTL) is
/// spoilt: `line` is the datum as written, " 40  1 22 1 23 1 19 1 20 -1.3798921 0.0 1. 0.0".
inline std::vector<GarbledDataLine> GarbledDataLines(const std::string& line)
{
    const auto replaceBlank = [&line](const std::string& with)
    {
        // The blank between the second electrode's group and position.
        std::string text = line;
        std::size_t at = 0;
        for (int k = 0; k < 4; ++k)
        {
            at = text.find_first_not_of(' ', text.find(' ', at));
        }
        return text.replace(at - 1, 1, with);
    };
    std::string commas;
    std::string commasAndBlanks;
    std::string nines309 = line;
    std::string nines400 = line;
    {
        std::vector<std::string> fields;
        std::size_t p = 0;
        while ((p = line.find_first_not_of(' ', p)) != std::string::npos)
        {
            const std::size_t q = line.find(' ', p);
            fields.push_back(line.substr(p, q - p));
            p = q;
        }
        for (std::size_t k = 0; k < fields.size(); ++k)
        {
            commas += (k > 0 ? "," : "") + fields[k];
            commasAndBlanks += (k > 0 ? ", " : " ") + fields[k];
        }
        // The value, and the last field, which the engine does not use.
        nines309.replace(nines309.find(fields[9]), fields[9].size(), std::string(309, '9'));
        nines400.replace(nines400.rfind(fields.back()), fields.back().size(),
                         std::string(400, '9'));
    }
    return {
        {"commas between the fields", commas},
        {"a comma after each field", commasAndBlanks},
        {"one semicolon among the blanks", replaceBlank(";")},
        {"one TAB among the blanks", replaceBlank("\t")},
        {"a non-breaking space", replaceBlank("\xC2\xA0")},
        {"a form feed", replaceBlank("\f")},
        {"a vertical tab", replaceBlank("\v")},
        {"a value of 309 nines", nines309},
        {"a last field of 400 nines", nines400},
        {"a word in place of a field", replaceBlank(" ohm ")},
    };
}

} // namespace resivo::test
