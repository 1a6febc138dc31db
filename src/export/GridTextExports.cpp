/*
 * Exports three kinds of data as text files: the section grid, a measurement table and the
 * pseudosection points. Each exporter first checks that there is something to write, then asks for
 * a path, and takes an empty path as a cancelled dialog that returns an empty result. Lines are
 * built in a PrintLine and handed to a TextFileWriter. EsportaHDF and SalvaPSC commit the writer
 * themselves and turn an exception into an error text, while EsportaGM passes a line-writing
 * callback to ScriviEsportazione.
 */
#include "export/GridTextExports.h"

#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/TextWriter.h"

#include <string>
#include <string_view>

namespace resivo
{

namespace
{

// A GRM cell that stands for no value.
bool CellaVuota(std::string_view text)
{
    // Trimming and upper-casing come first, so " rem. " counts as empty just like "REM."; a cell
    // reading "0" is a value and does not.
    const std::string trimmed = AsciiUpper(TrimSpaces(text));
    return trimmed.empty() || trimmed == "." || trimmed == "REM" || trimmed == "REM.";
}

} // namespace

EsitoEsportazione EsportaHDF(const DataSet& ds, ProgramContext& context)
{
    // Either flag is enough. With neither set the function ends before the dialog, so no file is
    // touched.
    if (!ds.DatiInterpolati && !ds.SezioneVisibile)
    {
        return {kNessunaSezione};
    }
    const std::string path = ChiediFileEsportazione(
        context.DialogoFile, ds.CartellaDati + ds.RadiceFile + ".HDF", 1,
        "Export Image Results as Matrix (hdf)", "Matrix File [HDF] ; *.HDF; All Files ; *.*");
    if (path.empty())
    {
        return {};
    }
    try
    {
        // Conductivity is read from the plane of kQuantityParameter; other quantities keep their
        // own number. The number is negated when it indexes the grid.
        const int q = ds.GrandezzaVisualizzata == kQuantityConductivity ? kQuantityParameter
                                                                        : ds.GrandezzaVisualizzata;
        const Array3<float>& griglia = ds.GrigliaSezione;
        // Dimensions count from 0: plane, column, row. The limits are the grid's own upper bounds,
        // not NumRighe and NumColonne.
        const int ultimaRiga = static_cast<int>(griglia.Upper(2));
        const int ultimaColonna = static_cast<int>(griglia.Upper(1));
        TextFileWriter out(path, TextFileWriter::Mode::Replace);
        {
            for (int r = 1; r <= ultimaRiga; ++r)
            {
                PrintLine line;
                for (int c = 1; c <= ultimaColonna; ++c)
                {
                    if (ds.DatiInterpolati)
                    {
                        // This branch is tested first, so interpolated resistivity is written as
                        // stored, without the anti-logarithm applied below.
                        const float value = griglia.At(-q, c, r);
                        line.Text(SchemaFinito(value, "#####0.##"));
                    }
                    else if (q == kQuantityResistivity)
                    {
                        const float stored = griglia.At(0, c, r);
                        // The result is not used: the call matters only for what it does on a bad
                        // value, before the conversion. When AntiLogScala gives nothing, the
                        // stored number is written instead.
                        ValoreFinito(stored);
                        line.Number(AntiLogScala(stored, context.InterruttoreLog).value_or(stored));
                    }
                    else
                    {
                        const float value = griglia.At(-q, c, r);
                        line.Number(static_cast<float>(ValoreFinito(value)));
                    }
                    line.Zone();
                }
                out.WriteLine(line);
            }
        }
        // Reached only once every row is written. An exception in the loop skips it and lands in
        // the handler, which is how a failed export keeps the old file.
        out.Commit();
        return {path + " Saved", true};
    }
    catch (const std::exception&)
    {
        return {ErroreSalvataggio(path)};
    }
}

EsitoEsportazione EsportaGM(const DataSet& ds, const GridTable& grid1, ProgramContext& context)
{
    // Stays true for a table without rows or columns, and turns false at the first filled cell,
    // which also ends both loops.
    bool vuota = true;
    for (std::int32_t r = 0; r < grid1.Rows() && vuota; ++r)
    {
        for (std::int32_t c = 0; c < grid1.Columns() && vuota; ++c)
        {
            vuota = CellaVuota(grid1.Text(r, c));
        }
    }
    if (vuota)
    {
        return {std::string("No grid measurements to export: the measurement grid is empty")};
    }
    const std::string path =
        ChiediFileEsportazione(context.DialogoFile, ds.CartellaDati + ds.RadiceFile + ".GRM",
                               kFiltroGRM, "Export Measurements Grid");
    if (path.empty())
    {
        return {};
    }
    return ScriviEsportazione(path, path + " Saved",
                              [&grid1](TextFileWriter& out)
                              {
                                  for (std::int32_t r = 0; r < grid1.Rows(); ++r)
                                  {
                                      PrintLine line;
                                      for (std::int32_t c = 0; c < grid1.Columns(); ++c)
                                      {
                                          const std::string& text = grid1.Text(r, c);
                                          // An empty cell still takes its place as "0", so later
                                          // items keep their column. The emptiness test trims, but
                                          // a filled cell is written untrimmed.
                                          line.Text(CellaVuota(text) ? std::string_view("0")
                                                                     : std::string_view(text));
                                          line.Zone();
                                      }
                                      out.WriteLine(line);
                                  }
                              });
}

EsitoEsportazione SalvaPSC(const DataSet& ds, ProgramContext& context)
{
    // Refuses a range that ends before point 1 or before its own start: 5..4 is refused, while
    // 5..5 writes one point.
    if (ds.UltimoPuntoPseudo < 1 || ds.UltimoPuntoPseudo < ds.PrimoPuntoPseudo)
    {
        return {std::string("No pseudosection data to save: plot a pseudosection first")};
    }
    const std::string path = ChiediFileEsportazione(
        context.DialogoFile, context.PercorsoCorrente + ds.RadiceFile + ".PSC", kFiltroPSC,
        "Pseudosection File Name");
    if (path.empty())
    {
        return {};
    }
    try
    {
        TextFileWriter out(path, TextFileWriter::Mode::Replace);
        PrintLine header;
        // Five titles with a zone step between them and none after the last. The rows below repeat
        // this layout, so a column added or moved here must change there too.
        header.Text("X [m]").Zone().Text("Z [m]").Zone().Text("Rho [Ohm*m]").Zone();
        header.Text("m [%]").Zone().Text("K [m]");
        out.WriteLine(header);
        // Every point of the range, skipped ones included; the index is 32-bit so that large
        // sets are written whole.
        for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
        {
            const PuntoPseudo& p = ds.PuntiPseudo.At(i);
            PrintLine line;
            line.Text(SchemaFinito(p.X, "#####0.0#")).Zone();
            // The sign is turned for the file only: a stored Z of 2.5 is written as -2.5, and the
            // point itself stays unchanged.
            line.Text(SchemaFinito(-p.Z, "###0.0#")).Zone();
            line.Text(SchemaFinito(p.Rho, "#####0.##")).Zone();
            line.Text(SchemaFinito(p.Caricabilita, "####0.0#")).Zone();
            line.Text(SchemaFinito(p.K, "#####0.##"));
            out.WriteLine(line);
        }
        out.Commit();
        return {"Pseudo Section Data Stored in File " + path};
    }
    catch (const std::exception&)
    {
        return {"Error Saving Pseudo Section Data: " + path};
    }
}

} // namespace resivo
