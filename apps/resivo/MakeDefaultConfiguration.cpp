// Writes the "Resivo.cnf" that ships beside the program: the default settings, the built-in
// colour strips, colour scale 1 as the default and a rainbow for the custom RGB scale. Without
// it a new user would start with every filter limit at 0.
//   resivo_default_config <output file>
#include "common/Error.h"
#include "shell/ColourStrips.h"
#include "shell/Configurazione.h"
#include "shell/SharedSettings.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    resivo::SharedSettings settings;
    resivo::ImpostaUnitaDefault(settings);
    settings.ScalaColoriCorrente = 1;
    // Blue at the low end, green in the middle, red at the high end.
    settings.ValoriScalaRGB = {160, 0, 32, 224, 255, 96};
    try
    {
        resivo::SalvaConfigurazione(argv[1], settings, resivo::BuiltInStrips());
    }
    catch (const resivo::RuntimeError& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
