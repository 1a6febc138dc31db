/*
 * Turns the section grid of a data set into two text tables, one wide with a line per grid column,
 * the other long with a line per cell. Both take X from plane 1 and Z from plane 2 of the grid,
 * and both get the cell's value from the same helper, so they agree on the quantity shown. Each
 * export hands a callback that writes the lines to a shared routine, which supplies the open
 * writer.
 */
#include "export/ModelTableExports.h"

#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/TextWriter.h"

#include <string>
#include <string_view>

namespace resivo
{

namespace
{

constexpr char kTab = '\t';

// The value of cell (c, r) of the quantity shown, as the section shows it.
float ValoreCella(const DataSet& ds, const ProgramContext& context, int c, int r)
{
    if (ds.GrandezzaVisualizzata == kQuantityResistivity)
    {
        // Plane 0 may hold logarithms, so the value goes through the anti-logarithm under the
        // current log switch; where that gives no result, the stored number is used as it is.
        const float stored = static_cast<float>(ValoreFinito(ds.GrigliaSezione.At(0, c, r)));
        return static_cast<float>(
            ValoreFinito(AntiLogScala(stored, context.InterruttoreLog).value_or(stored)));
    }
    const float value = ds.GrigliaSezione.At(PianoEsportato(ds.GrandezzaVisualizzata), c, r);
    return static_cast<float>(ValoreFinito(value));
}

} // namespace

EsitoEsportazione EsportaMesh(const DataSet& ds, ProgramContext& context)
{
    return EsportaNomeFisso(
        ds, context.DialogoFile, ds.CartellaDati + ds.RadiceFile + ".MSH", true,
        [&](TextFileWriter& out)
        {
            const char* label = ds.GrandezzaVisualizzata == kQuantityResistivity ? "Rho" : "Par";
            std::string header = "X [m]\t\t";
            // With NumRighe = 2 and resistivity shown, the fields are X [m], an empty one, Z1,
            // Rho1, Z2, Rho2.
            for (int r = 1; r <= ds.NumRighe; ++r)
            {
                const std::string row = std::to_string(r);
                header += "Z" + row + kTab + label + row + kTab;
            }
            out.WriteLine(header);
            for (int c = 1; c <= ds.NumColonne; ++c)
            {
                // Row 1 gives the X for the whole line, and the two TABs repeat the header's empty
                // field, so Z1 stays under its title.
                std::string line =
                    SchemaFinito(ds.GrigliaSezione.At(1, c, 1), "####0.0###") + "\t\t";
                for (int r = 1; r <= ds.NumRighe; ++r)
                {
                    line += SchemaFinito(ds.GrigliaSezione.At(2, c, r), "####0.0#") + kTab;
                    line += SchemaFinito(ValoreCella(ds, context, c, r), "####0.0#") + kTab;
                }
                out.WriteLine(line);
            }
        });
}

EsitoEsportazione EsportaMatriceColonne(const DataSet& ds, ProgramContext& context)
{
    // Checked before the dialog opens, so nobody is asked for a name when there are no cells to
    // write.
    if (ds.NumColonne < 1 || ds.NumRighe < 1)
    {
        return {kNessunaSezione};
    }
    // These three quantities must match the cases of the header switch below: one admitted here
    // without a case there would leave the header null and no lines written.
    if (ds.GrandezzaVisualizzata != kQuantityResistivity &&
        ds.GrandezzaVisualizzata != kQuantityChargeability &&
        ds.GrandezzaVisualizzata != kQuantityNormalisedIP)
    {
        return {std::string("No column matrix written: show resistivity, chargeability or "
                            "normalised IP first")};
    }
    return EsportaConDialogo(
        context.DialogoFile, ds.CartellaDati + ds.RadiceFile + ".XYZ", kFiltroXYZ,
        "Export Image Results as Column Matrix",
        [&](TextFileWriter& out)
        {
            const char* header = nullptr;
            switch (ds.GrandezzaVisualizzata)
            {
            case kQuantityResistivity:
                header = "X [m]\tZ [m]\tRho [Ohm*m]";
                break;
            case kQuantityChargeability:
                header = "X [m]\tZ [m]\tm [mV/V]";
                break;
            case kQuantityNormalisedIP:
                header = "X [m]\tZ [m]\tnIP ";
                break;
            default:
                break;
            }
            if (header != nullptr)
            {
                out.WriteLine(header);
                // Rows run fastest: 2 columns of 3 rows give 6 lines, the first three from column
                // 1.
                for (int c = 1; c <= ds.NumColonne; ++c)
                {
                    for (int r = 1; r <= ds.NumRighe; ++r)
                    {
                        out.WriteLine(
                            SchemaFinito(ds.GrigliaSezione.At(1, c, r), "#####0.0#") + kTab +
                            SchemaFinito(ds.GrigliaSezione.At(2, c, r), "#####0.0#") + kTab +
                            SchemaFinito(ValoreCella(ds, context, c, r), "#####0.0#"));
                    }
                }
            }
        });
}

} // namespace resivo
