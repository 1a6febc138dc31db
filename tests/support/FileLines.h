#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace resivo::test
{

/// The lines of a text file, without their line ends (LF or CR LF).
inline std::vector<std::string> FileLines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace resivo::test
