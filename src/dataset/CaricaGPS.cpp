#include "dataset/CaricaGPS.h"

#include "common/Encoding.h"
#include "common/Error.h"
#include "common/Fields.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "dataset/Topografia.h"

#include <filesystem>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

constexpr const char* kTitoloGPS = "Open GPS File (n., UTMx, UTMy, Z, ....)";
// Beyond the main filter list: the dialog shows its last entry.
constexpr std::int16_t kFiltroGPS = 17;

} // namespace

Array2<double> ReadGpsPoints(std::string_view text)
{
    const std::vector<std::string> lines = SplitFileLines(text);
    const auto n = static_cast<int>(lines.size());
    Array2<double> points(0, n, 0, 4);
    for (int j = 1; j <= n; ++j)
    {
        const std::string& line = lines[static_cast<std::size_t>(j - 1)];
        const int values = ContaCampi(line, "");
        if (values >= 2 && values <= 4)
        {
            for (int k = 1; k <= values; ++k)
            {
                // Kept whole: a northing of 5000 km keeps its centimetres. A number beyond
                // the single range fits no elevation and refuses the file.
                const double value = CampoNumerico(line, "", k);
                static_cast<void>(ToSingle(value));
                points.At(j, k) = value;
            }
            points.At(0, 0) = static_cast<float>(values);
        }
    }
    return points;
}

void CaricaGPS(EditWindow& window, const FileAccess& files)
{
    SaveOpen& dialog = window.DialogoFile();
    dialog.SetDialogTitle(kTitoloGPS);
    dialog.SetFilterN(kFiltroGPS);
    dialog.FOpen();
    const std::string path = dialog.FileName();
    if (path.empty())
    {
        return;
    }
    DataSet& ds = window.Data();
    try
    {
        // Nothing changes until the whole file has been read.
        ds.Topografia = ReadGpsPoints(DecodeWindows1252(files.ReadAll(path)));
    }
    catch (const RuntimeError& e)
    {
        window.SetInfoSBPanel1("Error Loading " + path + ": " + ErrorKindName(e.Kind()) + ": " +
                               e.Description());
        return;
    }
    for (int e = ds.PrimoElettrodo + 1; e <= ds.UltimoElettrodo - 1; ++e)
    {
        ds.Elettrodi.At(e).Mark = 0;
    }
    ds.TopografiaLetta.clear();
    const std::vector<float> before = ElectrodeElevations(ds);
    // A track of eastings and northings gives the electrodes their map positions and lays
    // them along the line as far apart as those positions (TopographyUse::MapPositions).
    AppendiTopografiaSuElettrodi(ds);
    InterpolaTopografia(ds);
    // The bottoms follow the surveyed elevations, as with a topography file.
    BottomsFollowElevations(ds, before);
    const std::string reading =
        TopographyUseText(ds, std::filesystem::path(path).filename().string());
    window.AnalisiFile();
    window.DisegnaTopografia(false);
    window.DisegnaSezione();
    window.SetInfoSBPanel1(reading);
}

} // namespace resivo
