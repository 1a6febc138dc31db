#include "dataset/CaricaGPS.h"

#include "common/Encoding.h"
#include "common/Error.h"
#include "common/Fields.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "dataset/Topografia.h"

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

Array2<float> ReadGpsPoints(std::string_view text)
{
    const std::vector<std::string> lines = SplitFileLines(text);
    const auto n = static_cast<int>(lines.size());
    Array2<float> points(0, n, 0, 4);
    for (int j = 1; j <= n; ++j)
    {
        const std::string& line = lines[static_cast<std::size_t>(j - 1)];
        const int values = ContaCampi(line, "");
        if (values >= 2 && values <= 4)
        {
            for (int k = 1; k <= values; ++k)
            {
                points.At(j, k) = ToSingle(CampoNumerico(line, "", k));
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
    const std::vector<float> before = ElectrodeElevations(ds);
    AppendiTopografiaSuElettrodi(ds);
    InterpolaTopografia(ds);
    if (ds.Topografia.At(0, 0) == 4.0f)
    {
        // A GPS file gives the easting before the northing, and the electrodes stand at those
        // map positions: the easting is XGeo and the northing YGeo, as everywhere else.
        for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
        {
            DatiElettrodo& electrode = ds.Elettrodi.At(e);
            electrode.XGeo = electrode.X;
            electrode.YGeo = electrode.Y;
        }
    }
    // The bottoms follow the surveyed elevations, as with a topography file.
    BottomsFollowElevations(ds, before);
    window.AnalisiFile();
    window.DisegnaTopografia(false);
    window.DisegnaSezione();
}

} // namespace resivo
