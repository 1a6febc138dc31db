/*
 * Turns the section grid into EVS point files, one line per cell, either along a straight line
 * whose ends the user types or along the recorded positions of the electrodes. Both exports ask
 * for the file, read the prompts, work out a step per column and then walk columns and rows, with
 * ValoreCella giving the value, Tagliata the cut and RigaEVS the line. The writer is opened after
 * the prompts and committed after the last row, so an exception on the way leaves the target as it
 * was. CoordProfilo, shared through the context, carries a picked line into the proposed answers.
 */
#include "export/EsportaEVS.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextWriter.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

namespace
{

// The two exports mark a cut cell with different numbers, so whatever reads the files has to test
// for the one that belongs to the export used.
constexpr float kTaglioEVS = 9999.99f;
constexpr double kTaglioEVSCoordinate = 99999.99;

// The value written for cell (column, row): the anti-logarithm of the stored logarithm for
// resistivity (the power's overflow gives the argument back), the stored value otherwise.
std::string ValoreCella(const DataSet& ds, int piano, int colonna, int riga, bool base10)
{
    const float stored = ds.GrigliaSezione.At(piano, colonna, riga);
    // Checked before the conversion and before the callers look at the trapezoid, so a non-finite
    // cell stops the export even where the cut would have replaced it.
    ValoreFinito(stored);
    if (ds.GrandezzaVisualizzata == kQuantityResistivity)
    {
        const double value = AntiLogScala(stored, base10).value_or(stored);
        return FormatPattern(value, "######0.0###");
    }
    return FormatPattern(stored, "######0.0###");
}

// Trapezoid cut of the drawing: row k loses m columns at each end.
bool Tagliata(int colonna, int riga, int numColonne, float fattoreTrapezio)
{
    // With a factor of 0.5, row 1 loses nothing, row 2 rounds 0.5 to 0 and row 4 rounds 1.5 to 2,
    // so of 20 columns row 4 keeps 3 to 18.
    const double m = RoundHalfEven(static_cast<double>(riga - 1) * fattoreTrapezio);
    return colonna > numColonne - m || colonna <= m;
}

std::string Etichetta(int colonna, int riga)
{
    return "A" + std::to_string(colonna) + "B" + std::to_string(riga);
}

// One line of an EVS point file: the six items joined by zone steps.
std::string RigaEVS(const std::string& x, const std::string& y, const std::string& z,
                    const std::string& valore, const std::string& etichetta,
                    const std::string& superficie)
{
    // The items arrive as finished text, which lets each export choose its own digit patterns.
    PrintLine line;
    line.Text(x).Zone().Text(y).Zone().Text(z).Zone().Text(valore).Zone();
    line.Text(etichetta).Zone().Text(superficie);
    return line.Str();
}

const DatiElettrodo& Elettrodo(const DataSet& ds, int numero)
{
    return ds.Elettrodi.At(numero);
}

} // namespace

EsitoEsportazione EsportaEVS(DataSet& ds, ProgramContext& context)
{
    const int piano = PianoEsportato(ds.GrandezzaVisualizzata);
    if (!ds.SezioneVisibile)
    {
        return {kNessunaSezione};
    }
    const std::string path =
        ChiediFileEsportazione(context.DialogoFile, ds.CartellaDati + ds.RadiceFile + ".EVS",
                               kFiltroEVS, "Export Image Results in EVS format");
    if (path.empty())
    {
        return {};
    }
    Prompts& ask = context.Platform.Ask;
    ProfiloScelto& profilo = context.CoordProfilo;
    try
    {
        // Grid columns per electrode: 48 columns over 24 electrodes give 2.
        const std::int16_t r = ToInt16(Divide(ds.NumColonne, ds.NumElettrodi));

        // A picked line proposes its own Z as the offset; the user can still overtype it.
        const std::string offsetDefault = profilo.Scelta ? TrimmedText(profilo.Z) : "0";
        const float offset =
            ToSingle(LeadingNumber(TrimSpaces(ask.InputBox("Offset Z", "Z ", offsetDefault))));

        // Surface elevation above each column: electrode elevations on odd columns, the mean
        // of two neighbours on even ones, the last electrode on the last column.
        const int numColonne = ds.NumColonne;
        if (numColonne < 1)
        {
            Raise(ErrorKind::SubscriptOutOfRange, "the section grid has no column");
        }
        // One slot more than there are columns, so that column numbers from 1 index it directly
        // and slot 0 stays unused.
        std::vector<float> superficie(static_cast<std::size_t>(numColonne) + 1, 0.0f);
        const auto z = [&ds](int i) { return Elettrodo(ds, ds.PrimoElettrodo + i - 1).Z; };
        for (int i = 1; i <= ds.NumElettrodi - 1; ++i)
        {
            // These two bounds keep the writes inside the vector when the grid has fewer columns
            // than two per spacing.
            if (2 * i - 1 <= numColonne)
            {
                superficie[2 * i - 1] = offset + z(i);
            }
            if (2 * i <= numColonne)
            {
                superficie[2 * i] = (z(i + 1) + z(i)) / 2.0f + offset;
            }
        }
        // Has to follow the loop, which may already have put a mean there: with 3 electrodes and 4
        // columns the loop fills column 4 with the mean of electrodes 2 and 3, and this replaces
        // it by electrode 3.
        superficie[numColonne] = offset + z(ds.NumElettrodi);

        // Stored in the data set before the coordinates are asked, so it stays changed even when
        // an unusable answer ends the export below.
        ds.DimCellaX = ds.Quadripoli.At(1).TipoArray == 2 ? ds.PassoMedio : ds.PassoMedio / 2.0f;

        std::string primo;
        std::string ultimo;
        // The proposed ends come from the geographic electrode coordinates first, then from a
        // picked line, and failing both from a line along X that starts at 0: 24 electrodes spaced
        // 5 apart end at 115. Each proposal contains the semicolon that DueNumeri splits at, so
        // accepting it unchanged works.
        if (ds.CoordinateGeo)
        {
            const auto geo = [&ds](int numero)
            {
                const DatiElettrodo& e = Elettrodo(ds, numero);
                return FormatPattern(e.XGeo, "#000000.00") + " ; " +
                       FormatPattern(e.YGeo, "#000000.00");
            };
            primo = geo(ds.PrimoElettrodo);
            ultimo = geo(ds.UltimoElettrodo);
        }
        else if (profilo.Scelta)
        {
            primo = SignedText(profilo.X1) + "; " + SignedText(profilo.Y1);
            ultimo = SignedText(profilo.X2) + "; " + SignedText(profilo.Y2);
        }
        else
        {
            const float lunghezza = static_cast<float>(ds.NumElettrodi - 1) * ds.PassoMedio;
            primo = "0; 0";
            ultimo = TrimmedText(lunghezza) + "; 0";
        }
        const std::string risposta1 =
            std::string(TrimSpaces(ask.InputBox("First Electrode Coordinate", "(X1; Y1)", primo)));
        const std::string risposta2 =
            std::string(TrimSpaces(ask.InputBox("Last Electrode Coordinate", "(X2; Y2)", ultimo)));
        // A picked line serves one export only.
        profilo.Scelta = false;

        const std::optional<Coppia> inizio = DueNumeri(risposta1);
        if (!inizio)
        {
            return {};
        }
        const std::optional<Coppia> fine = DueNumeri(risposta2);
        if (!fine)
        {
            return {};
        }

        // Column steps between the two ends: 24 electrodes with 2 columns each give 23 x 2 = 46.
        const std::int16_t n = MulInt16(SubInt16(ds.NumElettrodi, 1), r);
        // Ends at 0 and 230 with 46 steps give 5 per column.
        const double dX = Divide(fine->Primo - inizio->Primo, n);
        const double dY = Divide(fine->Secondo - inizio->Secondo, n);

        // Opened once both answers have been parsed, so an unusable one returns without a writer
        // ever being created.
        TextFileWriter out(path, TextFileWriter::Mode::Replace);
        for (int c = 1; c <= numColonne; ++c)
        {
            // Half a step moves the point from the start of the column to its centre: with a start
            // of 0 and a step of 5, column 1 lies at 2.5 and column 2 at 7.5.
            const double x = ValoreFinito(inizio->Primo + (c - 1) * dX + dX / 2.0);
            const double y = ValoreFinito(inizio->Secondo + (c - 1) * dY + dY / 2.0);
            // A section drawn the other way round counts its columns from the far end: of 48,
            // column 1 becomes 48. The mirrored number decides the cut and the tag, while
            // position, value and surface keep c.
            const int j = ds.DirezioneVerticale == -1 ? numColonne + 1 - c : c;
            for (int k = 1; k <= ds.NumRighe; ++k)
            {
                // Plane 2 of the grid holds the height that the offset is added to.
                const float quota = offset + ds.GrigliaSezione.At(2, c, k);
                ValoreFinito(quota);
                std::string valore = ValoreCella(ds, piano, c, k, context.InterruttoreLog);
                if (Tagliata(j, k, numColonne, SectionTrapezium(ds)))
                {
                    valore = FormatPattern(kTaglioEVS, "######0.0###");
                }
                out.WriteLine(RigaEVS(FormatPattern(x, "########0.0#"),
                                      FormatPattern(y, "########0.0#"),
                                      FormatPattern(quota, "###0.##"), valore, Etichetta(j, k),
                                      ListText(superficie[static_cast<std::size_t>(c)])));
            }
        }
        out.Commit();
        return {"File EVS saved: " + path};
    }
    catch (const std::exception&)
    {
        return {"Error saving File EVS: " + path};
    }
}

EsitoEsportazione EsportaEVS_Coordinate(DataSet& ds, ProgramContext& context)
{
    const int piano = PianoEsportato(ds.GrandezzaVisualizzata);
    const std::string path =
        ChiediFileEsportazione(context.DialogoFile, ds.CartellaDati + ds.RadiceFile + ".EVS",
                               kFiltroEVS, "Export Image Results in EVS Format (True Coord)");
    if (path.empty())
    {
        return {};
    }
    const ProfiloScelto& profilo = context.CoordProfilo;
    try
    {
        const std::string quotaDefault =
            profilo.Scelta ? TrimmedText(profilo.Z) : TrimmedText(ds.LimitiDati.At(10));
        // The answer is read as a number and not used: the elevations come from the
        // electrode records.
        LeadingNumber(TrimSpaces(
            context.Platform.Ask.InputBox(context.Messaggi.At(20), "Z top", quotaDefault)));

        const int primo = ds.PrimoElettrodo;
        const int ultimo = ds.UltimoElettrodo;
        // Columns per electrode again, used here to divide each single spacing.
        const std::int16_t n = ToInt16(Divide(ds.NumColonne, ultimo - primo + 1));
        const DatiElettrodo& base = Elettrodo(ds, primo);
        // The node difference at the first electrode sets how many rows lie between electrode line
        // and terrain, and this one count serves the whole section; the rest go below the terrain.
        const int nA = base.NodoTopografia - base.NodoElettrodo;
        const int nB = ds.NumRighe - nA;

        TextFileWriter out(path, TextFileWriter::Mode::Replace);
        // Works on pairs of neighbours, so it stops one short of the last electrode, which serves
        // as the far end of the final spacing.
        for (int i = primo; i <= ultimo - 1; ++i)
        {
            const DatiElettrodo& a = Elettrodo(ds, i);
            const DatiElettrodo& b = Elettrodo(ds, i + 1);
            // Steps are worked out afresh for every spacing, so the points follow a line that
            // bends or changes slope at the electrodes.
            const double dX = Divide(b.X - a.X, n);
            const double dY = Divide(b.Y - a.Y, n);
            const float dZ = ToSingle(Divide(b.Z - a.Z, n));
            const float dZT = ToSingle(Divide(b.ZTerreno - a.ZTerreno, n));
            const float dZB = ToSingle(Divide(SectionBottom(ds, b) - SectionBottom(ds, a), n));
            for (int k = 1; k <= n; ++k)
            {
                // Columns count from the first electrode used, whatever its number: with primo 1
                // and n 2, the first column after electrode 3 is 5.
                const int c = (i - primo) * n + k;
                const double x = ValoreFinito(a.X + (k - 1) * dX + dX / 2.0);
                const double y = ValoreFinito(a.Y + (k - 1) * dY + dY / 2.0);
                const float zE = a.Z + static_cast<float>(k - 1) * dZ;
                const float zT = a.ZTerreno + static_cast<float>(k - 1) * dZT;
                const float zB = SectionBottom(ds, a) + static_cast<float>(k - 1) * dZB;
                // Height of one row in each band; a band without rows gets 0, which avoids a
                // division by zero.
                const float hA = nA < 1 ? 0.0f : std::abs(zE - zT) / static_cast<float>(nA);
                const float hB = nB < 1 ? 0.0f : std::abs(zT - zB) / static_cast<float>(nB);
                // Rows 1..nA span the electrode line down to the terrain, the others the
                // terrain down to the bottom; each row carries the elevation of its top.
                const auto scriviRiga = [&](int r, float quota)
                {
                    ValoreFinito(quota);
                    std::string valore = ValoreCella(ds, piano, c, r, context.InterruttoreLog);
                    if (Tagliata(c, r, ds.NumColonne, SectionTrapezium(ds)))
                    {
                        valore = FormatPattern(kTaglioEVSCoordinate, "######0.0###");
                    }
                    out.WriteLine(RigaEVS(FormatPattern(x, "########0.0#"),
                                          FormatPattern(y, "########0.0#"),
                                          FormatPattern(quota, "####0.00"), valore, Etichetta(c, r),
                                          FormatPattern(ValoreFinito(zE), "####0.00")));
                };
                for (int r = 1; r <= nA; ++r)
                {
                    // With zE 100, zT 94 and 3 rows, hA is 2 and the rows carry 100, 98 and 96.
                    scriviRiga(r, zE - static_cast<float>(r - 1) * hA);
                }
                for (int r = nA + 1; r <= ds.NumRighe; ++r)
                {
                    // The count restarts at the terrain: with nA 3, zT 94 and hB 2, row 4 carries
                    // 94 and row 5 carries 92.
                    scriviRiga(r, zT - static_cast<float>(r - nA - 1) * hB);
                }
            }
        }
        out.Commit();
        return {"File .EVS saved: " + path};
    }
    catch (const std::exception&)
    {
        return {"Error saving File .EVS: " + path};
    }
}

std::int16_t CaricaCoordinate()
{
    return 0;
}

} // namespace resivo
