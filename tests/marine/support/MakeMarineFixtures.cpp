// Writes the binary fixtures of the marine reader into the folder named on the command line
// (tests/data/marine-bin): make_marine_fixtures <folder>.
#include "marine/support/MarineFixtures.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: make_marine_fixtures <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const resivo::test::MarineBinFixture& fixture : resivo::test::MarineBinFixtures())
    {
        std::ofstream out(folder / fixture.Name, std::ios::binary | std::ios::trunc);
        out << fixture.Bytes;
        if (!out)
        {
            std::cerr << "cannot write " << (folder / fixture.Name).string() << "\n";
            return 1;
        }
    }
    return 0;
}
