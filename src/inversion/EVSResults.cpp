/*
 * Fills a data set's section grid from text files of grid nodes, either as a result laid over the
 * present line or as a whole new data set. Both paths share one layout: plane 1 holds X, plane 2
 * the vertical coordinate, and plane -q the values of quantity q, with columns and rows counted
 * from 1. The EVS path reads points, builds a local grid, optionally joins it to the old section,
 * moves it into the window, then derives electrode bottoms and draws. The matrix path works on a
 * copy of the data set, infers the grid's shape from its lines, crops the background and invents
 * electrodes to match. Errors raised on the way are caught in each loader, which then reports
 * failure.
 */
#include "inversion/EVSResults.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "import/FormatRecognition.h"
#include "inversion/Background.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace resivo
{

namespace
{

constexpr std::int16_t kFiltroEVS = 7;
// The largest grid a point file may make. A section grid of a real line has well under a
// million cells; a file of a few bytes must not make the window size and walk six planes of
// tens of millions.
constexpr double kMaxCelle = 2097152.0; // 2^21
// The window counts its columns and rows in 16 bits.
constexpr double kMaxIndiceEVS = 32767.0;
// The most distinct X values (columns) of a matrix.
constexpr std::size_t kMaxColonneMatrice = 4096;
// Becomes the data set's ValoreMancante after an EVS load; the matrix loader takes its own from
// the file or the user.
constexpr float kValoreMancanteEVS = -9999.0f;
// Starting points of a range search: Upper starts very low and Lower very high, so the first
// ordinary value replaces both.
constexpr float kInizioMassimo = -1.0e30f;
constexpr float kInizioMinimo = 1.0e30f;

// The plane of quantity q (4 counted as 3).
int PianoGrandezza(std::int16_t grandezza)
{
    // The grid's planes stop at -3, so quantity 4 has no plane of its own and must be mapped
    // before -q is used as an index.
    return grandezza == kQuantityConductivity ? kQuantityParameter : grandezza;
}

struct PuntoEVS
{
    double X = 0.0;
    double Z = 0.0;
    double V = 0.0;
    int I = 0;
    int J = 0;
};

// The point lines of a file, each with a tag of column and row 1 to 32767; nothing when a tag
// is outside that or the grid would pass 2^21 cells.
std::optional<std::vector<PuntoEVS>> LeggiPuntiEVS(const std::string& file)
{
    std::vector<PuntoEVS> points;
    double imax = 1.0;
    double jmax = 1.0;
    // The limit is tested on the running maxima, because the grid spans the largest column times
    // the largest row however few points there are. Two lines tagged column 30000, row 1 and
    // column 1, row 100 already ask for 3,000,000 cells and are refused. The product is taken in
    // double, so it cannot overflow an int.
    for (const std::string& raw : SplitFileLines(ReadTextFile(file)))
    {
        const std::string_view line = TrimSpaces(raw);
        if (line.empty())
        {
            continue;
        }
        const auto [i, j] = LeggiTagEVS(CampoTesto(line, "", 5));
        // Tested while the tag is still a double, so the casts to int below get only values that
        // fit.
        if (i < 1.0 || j < 1.0 || i > kMaxIndiceEVS || j > kMaxIndiceEVS)
        {
            return std::nullopt;
        }
        imax = std::max(imax, i);
        jmax = std::max(jmax, j);
        if (imax * jmax > kMaxCelle)
        {
            return std::nullopt;
        }
        points.push_back({CampoNumerico(line, "", 1), CampoNumerico(line, "", 3),
                          CampoNumerico(line, "", 4), static_cast<int>(i), static_cast<int>(j)});
    }
    // A file of blank lines gives an empty list rather than nothing; the caller refuses both.
    return points;
}

void RangeOver(UpperLower& range, float v)
{
    range.Upper = std::max(range.Upper, v);
    range.Lower = std::min(range.Lower, v);
}

} // namespace

// Assigns only local variables until the new grid is moved into GrigliaSezione, so each early
// return leaves the old section and its counts as they were. The order matters: anything that can
// refuse the file belongs before that move.
EsitoEVS CaricaFileEVS(ResultsWindow& w, const std::string& file)
{
    DataSet& ds = w.Data();
    try
    {
        const int q = PianoGrandezza(ds.GrandezzaVisualizzata);
        const std::optional<std::vector<PuntoEVS>> read = LeggiPuntiEVS(file);
        if (!read || read->empty())
        {
            return EsitoEVS::NonCaricato;
        }
        const std::vector<PuntoEVS>& points = *read;
        double xmin = points.front().X;
        double xmax = xmin;
        int imax = 1;
        int jmax = 1;
        for (const PuntoEVS& p : points)
        {
            xmin = std::min(xmin, p.X);
            xmax = std::max(xmax, p.X);
            imax = std::max(imax, p.I);
            jmax = std::max(jmax, p.J);
        }
        // The size comes from the highest tags, not from the number of points, so a file may leave
        // some nodes out.
        const int columns = imax;
        int rows = jmax;
        // The node step; a single column or all X equal ends the load here, as the
        // division fault of the step would.
        const double dX = Divide(xmax - xmin, imax - 1);
        if (dX == 0.0)
        {
            return EsitoEVS::NonCaricato;
        }

        Array3<float> grid;
        int old = 0;
        int s = 1;
        int total = columns;
        double overlap = 0.0;
        double cellsPerSpacing = 0.0;
        if (!ds.FileAccodato)
        {
            grid.Redim(-3, 2, 0, total, 0, rows);
        }
        else
        {
            // Without a present result old stays 0 and the file's points are all new. With one,
            // the deeper of the two sections sets the row count.
            if (ds.RisultatiPresenti)
            {
                old = ds.NumColonne;
                rows = std::max<int>(ds.NumRighe, rows);
            }
            const std::string answer =
                w.Ask().InputBox("Overlapping Electrodes", "Select", std::string());
            // Kept apart from NonCaricato so that the caller shows no error message for a question
            // left unanswered.
            if (answer.empty())
            {
                return EsitoEVS::Annullato;
            }
            overlap = LeadingNumber(answer);
            // N shared electrodes enclose N - 1 spacings. With PassoMedio 2 and dX 1 there are 2
            // cells per spacing, so an overlap of 3 shifts the file back by 4 cells. Joining 30
            // columns to 40 old ones then gives total = 30 - 4 + 40 = 66 and s = 40 - 4 + 1 = 37.
            cellsPerSpacing = RoundHalfEven(std::abs(Divide(ds.PassoMedio, dX)));
            const double shift = (overlap - 1.0) * cellsPerSpacing;
            total = ToInt16(columns - shift + old);
            s = ToInt16(old - shift + 1.0);
            // A very large overlap can make total negative; the clamp keeps the upper bound from
            // falling below the lower bound 0.
            grid.Redim(-3, 2, 0, std::max(total, 0), 0, rows);
            // All six planes are copied, so the old columns keep their coordinates and their other
            // quantities, not just the one being loaded.
            for (int plane = -3; plane <= 2; ++plane)
            {
                for (int c = 1; c <= old; ++c)
                {
                    for (int r = 0; r <= ds.NumRighe; ++r)
                    {
                        grid.At(plane, c, r) = ds.GrigliaSezione.At(plane, c, r);
                    }
                }
            }
        }
        const bool base10 = w.InterruttoreLog();
        for (const PuntoEVS& p : points)
        {
            // Column 1 of the file lands on s. In the example with s = 37, file columns 1 to 4
            // fall on old columns 37 to 40, and column 30 falls on 66, the last one.
            const int c = s + p.I - 1;
            // An overlap that places a point before column 1 or past the end refuses the whole
            // file, before the grid is indexed.
            if (c < 1 || c > total)
            {
                return EsitoEVS::NonCaricato;
            }
            // Plane 0 holds logarithms in the base the window's switch selects, so a value of 100
            // is stored as 2 in base 10. A value for which LogScala gives no result is stored as
            // 0.
            const float value =
                q == 0 ? ToSingle(LogScala(p.V, base10).value_or(0.0)) : ToSingle(p.V);
            // A file that is not appended has old = 0, so its points all take this branch and are
            // stored unblended.
            if (c > old)
            {
                grid.At(1, c, p.J) = ToSingle(p.X);
                grid.At(2, c, p.J) = ToSingle(std::abs(p.Z));
                grid.At(-q, c, p.J) = value;
            }
            else
            {
                // Inside the overlap the old value fades out as the file's column number grows.
                // With 3 electrodes and 2 cells per spacing the divisor is 6: column 1 keeps 5/6
                // of the old value, column 4 only 1/3. The X and depth of these cells stay those
                // of the old section.
                const double f = 1.0 - Divide(p.I, overlap * cellsPerSpacing);
                float& cell = grid.At(-q, c, p.J);
                cell = ToSingle(f * cell + (1.0 - f) * value);
            }
        }

        // Scans the joined grid, old columns included, so the range covers the whole section
        // shown. Row 0 and column 0 hold no nodes and are left out.
        UpperLower found{kInizioMassimo, kInizioMinimo};
        for (int r = 1; r <= rows; ++r)
        {
            for (int c = 1; c <= total; ++c)
            {
                RangeOver(found, grid.At(-q, c, r));
            }
        }

        // The whole file fitted: the window takes it.
        ds.GrigliaSezione = std::move(grid);
        // Both casts keep the value: tags end at 32767, a joined total has passed through ToInt16,
        // and the old row count was 16 bits already.
        ds.NumColonne = static_cast<std::int16_t>(total);
        ds.NumRighe = static_cast<std::int16_t>(rows);
        ds.IntervalloValori.At(q) = found;
        UpperLower& limits = ds.LimitiScala.At(q);
        // A pair of zeros means limits not chosen yet. CaricaRisultatoEVS zeroes those of
        // resistivity and chargeability first, so they are taken anew from the file, while
        // non-zero limits of another quantity are kept. Chargeability's scale then starts at 0
        // whatever its lowest value.
        if (limits.Upper == 0.0f && limits.Lower == 0.0f)
        {
            limits = found;
            if (q == kQuantityChargeability)
            {
                limits.Lower = 0.0f;
            }
        }
        w.SetAStBarPanel(8, "R: " + LimitsPairText(limits.Lower, limits.Upper));
        if (ds.PseudoInterattivaVisibile)
        {
            w.ScaricaCaricaFrame(0);
            ds.PseudoInterattivaVisibile = false;
        }
        ds.DatiPseudoPronti = false;
        ds.PseudoVisibile = false;
        ds.SezioneVisibile = true;
        ds.RisultatiPresenti = true;
        // Entries 2 and 3 repeat the column and row counts, as in the matrix loader; they must
        // change together with NumColonne and NumRighe.
        ds.LimitiDati.At(2) = static_cast<float>(total);
        ds.LimitiDati.At(3) = static_cast<float>(rows);
        ds.ValoreMancante = kValoreMancanteEVS;
        return EsitoEVS::Caricato;
    }
    catch (const RuntimeError&)
    {
        // The load is abandoned; the window keeps what it had.
        return EsitoEVS::NonCaricato;
    }
}

void CaricaRisultatoEVS(ResultsWindow& w)
{
    DataSet& ds = w.Data();
    ds.LimitiScala.At(kQuantityResistivity) = {};
    ds.LimitiScala.At(kQuantityChargeability) = {};
    // Stays Annullato when the dialog returns no file name, so a cancelled dialog and an
    // unanswered overlap question go the same way below: no message, and a result already present
    // is drawn again.
    EsitoEVS esito = EsitoEVS::Annullato;
    if (!ds.FileAccodato)
    {
        ds.FileEVSRisultato = ds.CartellaDati + ds.RadiceFile + ".EVS";
        esito = CaricaFileEVS(w, ds.FileEVSRisultato);
    }
    else
    {
        SaveOpen& dialog = w.DialogoFile();
        dialog.SetDialogTitle("Select EVS File");
        dialog.SetFilterN(kFiltroEVS);
        dialog.FOpen();
        ds.FileEVSRisultato = dialog.FileName();
        if (!ds.FileEVSRisultato.empty())
        {
            esito = CaricaFileEVS(w, ds.FileEVSRisultato);
        }
    }
    if (esito == EsitoEVS::NonCaricato)
    {
        // Nothing changes in the window; the user learns which file was looked for.
        std::error_code ec;
        // The overload with an error code does not throw; a path that cannot be examined counts as
        // no such file.
        const bool exists = std::filesystem::is_regular_file(ds.FileEVSRisultato, ec);
        w.SetInfoSBPanel1("Error Loading " + ds.FileEVSRisultato +
                          (exists ? ": not an EVS section that fits this line" : ": no such file"));
        return;
    }
    // The matrix loader sets this flag with its own electrode bottoms, which an EVS result must
    // not replace.
    if (!ds.QuotaFondoImpostata)
    {
        const int first = ds.PrimoElettrodo;
        // Electrodes 1 to 21 have 20 spacings, so 20 columns mean one cell per spacing. Any other
        // count is read as two cells per spacing.
        const bool oneCell = ds.NumColonne == ds.UltimoElettrodo - ds.PrimoElettrodo;
        // The last electrode has no column of its own: it takes the last column's bottom
        // (else the drawing would close the section's end on a stale base).
        for (int e = first; e <= ds.UltimoElettrodo; ++e)
        {
            // With two cells per spacing the sixth electrode takes column 2 * 5 + 1 = 11. For 21
            // electrodes on 40 columns the last would take 41, which the limit below brings back
            // to 40.
            int column = oneCell ? e - first + 1 : 2 * (e - first) + 1;
            if (e == ds.UltimoElettrodo)
            {
                column = std::min(column, static_cast<int>(ds.NumColonne));
            }
            // An electrode whose column lies outside the grid keeps the ZB it had.
            if (ds.Elettrodi.Contains({e}) &&
                ds.GrigliaSezione.Contains({2, column, ds.NumRighe}) && column >= 1)
            {
                // The grid keeps |Z|, while ZB is the elevation of the section's base. A base
                // above the electrode's ground cannot be: the elevation was below zero.
                DatiElettrodo& el = ds.Elettrodi(e);
                const float depth = ds.GrigliaSezione(2, column, ds.NumRighe);
                // With the ground at 100 a stored 95 stays 95; with the ground at 5 a stored 12
                // must have been -12.
                el.ZB = depth > el.ZTerreno ? -depth : depth;
            }
        }
    }
    if (ds.RisultatiPresenti)
    {
        w.DisegnaSezione();
        ds.SezioneVisibile = true;
    }
}

namespace
{

/// A line that begins with a letter: a heading, not a node.
bool Intestazione(std::string_view line)
{
    // An empty line is tested as '0', since front() may not be called on an empty view.
    const char first = line.empty() ? '0' : line.front();
    return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

} // namespace

// Turns a plain list of nodes into a complete data set without measurements. The shape of the grid
// is not given in the file: columns are the distinct X values, rows follow from the line count,
// and the node order from comparing two lines.
LoadResult CaricaDaMatrixFile(DataSet& ds, Prompts& prompts)
{
    // All changes go to this copy, so an error at any later step leaves the caller's data set
    // whole.
    DataSet work = ds;
    try
    {
        std::vector<std::string> lines;
        for (const std::string& raw : SplitFileLines(ReadTextFile(work.FileDati)))
        {
            const std::string_view line = TrimSpaces(raw);
            // A heading line before the nodes (the column-matrix export writes "X [m]",
            // "Z [m]" and the quantity) names the columns and holds no node.
            if (!line.empty() && (!lines.empty() || !Intestazione(line)))
            {
                // Headings are looked for only until the first node is stored; a later line that
                // begins with a letter is kept and counted as a node.
                lines.emplace_back(line);
            }
        }
        // Reading past the last line raises an error and so ends the load, instead of indexing
        // outside the vector.
        const auto field = [&](std::size_t line, int n)
        {
            if (line >= lines.size())
            {
                Raise(ErrorKind::SubscriptOutOfRange, "line " + std::to_string(line + 1));
            }
            return CampoNumerico(lines[line], "", n);
        };

        std::vector<double> xs;
        for (std::size_t k = 0; k < lines.size(); ++k)
        {
            const double x = field(k, 1);
            // X values are compared exactly, so two spellings that differ in the last decimal make
            // two columns. The search is linear, and the column cap also bounds its cost per line.
            if (std::find(xs.begin(), xs.end(), x) == xs.end())
            {
                if (xs.size() == kMaxColonneMatrice)
                {
                    Raise(ErrorKind::SubscriptOutOfRange, "more than 4096 columns");
                }
                xs.push_back(x);
            }
        }
        const int nc = static_cast<int>(xs.size());
        // With 20 distinct X, 60 lines give 3 rows. 59 lines also round to 3 but cannot fill 60
        // nodes and are refused; 61 lines give 3 rows and the last line is not placed in the grid.
        const int nr = ToInt16(RoundHalfEven(Divide(static_cast<double>(lines.size()), nc)));
        if (nr < 1 || static_cast<std::size_t>(nr) * nc > lines.size())
        {
            Raise(ErrorKind::SubscriptOutOfRange, "too few lines for the grid");
        }
        work.GrandezzaVisualizzata = kQuantityChargeability;
        work.ResizeMeasurements(0, Contents::Clear);
        work.NumMisure = 0;

        Array3<float> grid(-3, 2, 0, nc, 0, nr);
        // Compares the second and third lines, so a file needs at least three. If X changes
        // between them the file runs along rows, otherwise down columns.
        const bool xFastest = field(1, 1) != field(2, 1);
        for (int r = 1; r <= nr; ++r)
        {
            for (int c = 1; c <= nc; ++c)
            {
                // With 20 columns and 3 rows, the node at column 5, row 2 is index 1 * 20 + 4 = 24
                // when X runs fastest, and 4 * 3 + 1 = 13 when Z does.
                const std::size_t k = xFastest ? static_cast<std::size_t>(r - 1) * nc + c - 1
                                               : static_cast<std::size_t>(c - 1) * nr + r - 1;
                grid(1, c, r) = ToSingle(field(k, 1));
                // Z keeps its sign here, unlike in the EVS loader, which stores |Z|.
                grid(2, c, r) = ToSingle(field(k, 2));
                grid(-1, c, r) = ToSingle(field(k, 3));
            }
        }

        // The background: the value most often repeated along the top row.
        std::map<float, int> repeats;
        std::vector<float> order;
        // Counts equal neighbours, not occurrences: a top row of 0 0 0 5 0 gives 0 a count of 2.
        // If no neighbours are equal, ValoreMancante stays what the data set already had.
        for (int c = 1; c < nc; ++c)
        {
            const float v = grid(-1, c, 1);
            if (v == grid(-1, c + 1, 1))
            {
                if (repeats[v]++ == 0)
                {
                    order.push_back(v);
                }
            }
        }
        int best = 0;
        for (float v : order)
        {
            // The strict comparison over values in order of first repetition gives a tie to the
            // leftmost one.
            if (repeats[v] > best)
            {
                best = repeats[v];
                work.ValoreMancante = v;
            }
        }
        const std::string proposed = SignedText(work.ValoreMancante);
        const std::string answer =
            prompts.InputBox("Set Background Value", "Background Value Selection", proposed);
        // Accepting the proposal also snaps values within 1 of the background onto it, since the
        // crop below compares exactly: with background 0, a cell of 0.6 becomes 0. A different
        // number typed by the user is matched exactly, and an empty answer keeps the proposed
        // value without snapping.
        if (answer == proposed)
        {
            for (int r = 1; r <= nr; ++r)
            {
                for (int c = 1; c <= nc; ++c)
                {
                    float& v = grid(-1, c, r);
                    if (std::abs(static_cast<double>(v) - work.ValoreMancante) <= 1.0)
                    {
                        v = work.ValoreMancante;
                    }
                }
            }
        }
        else if (!answer.empty())
        {
            work.ValoreMancante = ToSingle(LeadingNumber(answer));
        }

        // The box of cells to keep starts inside out, so the first cell that differs from the
        // background sets all four sides. Rows count from 1, so rmax still 0 afterwards means
        // there was none.
        int rmin = nr + 1;
        int rmax = 0;
        int cmin = nc + 1;
        int cmax = 0;
        for (int r = 1; r <= nr; ++r)
        {
            for (int c = 1; c <= nc; ++c)
            {
                if (grid(-1, c, r) != work.ValoreMancante)
                {
                    rmin = std::min(rmin, r);
                    rmax = std::max(rmax, r);
                    cmin = std::min(cmin, c);
                    cmax = std::max(cmax, c);
                }
            }
        }
        if (rmax == 0)
        {
            Raise(ErrorKind::SubscriptOutOfRange, "only background cells");
        }
        work.NumRighe = static_cast<std::int16_t>(rmax - rmin + 1);
        work.NumColonne = static_cast<std::int16_t>(cmax - cmin + 1);
        // The copy has the size of the uncropped grid, but only its first NumColonne by NumRighe
        // cells are filled; GrigliaSezione has exactly the cropped size.
        work.GrigliaSezioneCopia.Redim(-3, 2, 0, nc, 0, nr);
        work.GrigliaSezione.Redim(-3, 2, 0, work.NumColonne, 0, work.NumRighe);
        UpperLower found{kInizioMassimo, kInizioMinimo};
        for (int r = 1; r <= work.NumRighe; ++r)
        {
            for (int c = 1; c <= work.NumColonne; ++c)
            {
                for (int plane = -3; plane <= 2; ++plane)
                {
                    // Moves the kept box to the origin: with cmin = 4, new column 1 is read from
                    // column 4.
                    work.GrigliaSezioneCopia(plane, c, r) = grid(plane, c + cmin - 1, r + rmin - 1);
                }
                for (int plane : {1, 2, -1})
                {
                    work.GrigliaSezione(plane, c, r) = work.GrigliaSezioneCopia(plane, c, r);
                }
                const float v = work.GrigliaSezione(-1, c, r);
                // Background cells can remain inside the box and must not stretch the colour
                // range. At least one other cell exists there, so both limits get real values.
                if (v != work.ValoreMancante)
                {
                    RangeOver(found, v);
                }
            }
        }
        work.IntervalloValori.At(kQuantityChargeability) = found;
        work.LimitiScala.At(kQuantityChargeability) = found;

        const int nColumns = work.NumColonne;
        // Each column lies between two electrodes, which takes one electrode more than there are
        // columns.
        const int ne = nColumns + 1;
        work.NumElettrodi = static_cast<std::int16_t>(ne);
        work.ResizeElectrodes(ne, Contents::Clear);
        work.PrimoElettrodo = 1;
        work.UltimoElettrodo = static_cast<std::int16_t>(ne);
        work.CelleXPasso = 1;
        const Array3<float>& g = work.GrigliaSezione;
        const int bottom = work.NumRighe;
        // The mean distance between column centres: 20 columns from X = 1 to 39 give 38 / 19 = 2.
        // A single column makes the divisor 0, and the load fails.
        work.PassoMedio = ToSingle(Divide(g.At(1, nColumns, 1) - g.At(1, 1, 1),
                                          std::abs(static_cast<double>(nColumns - 1))));
        const auto mean = [](float a, float b)
        { return ToSingle((static_cast<double>(a) + b) / 2.0); };
        for (int e = 1; e <= ne; ++e)
        {
            DatiElettrodo& el = work.Elettrodi.At(e);
            el.Numero = static_cast<std::int16_t>(e);
            // Positions are measured from the first electrode, not taken from the file: a spacing
            // of 2 gives 0, 2, 4 and so on.
            el.X = (e - 1) * static_cast<double>(work.PassoMedio);
            el.Y = 0.0;
            el.Mark = 1;
        }
        for (int e = 2; e <= ne - 1; ++e)
        {
            DatiElettrodo& el = work.Elettrodi.At(e);
            // Electrode e stands between columns e - 1 and e, so its top and bottom are the means
            // of those two columns' first and last rows.
            el.Z = mean(g.At(2, e - 1, 1), g.At(2, e, 1));
            el.ZB = mean(g.At(2, e - 1, bottom), g.At(2, e, bottom));
            el.ZTerreno = el.Z;
        }
        // The two end electrodes: half a step on from their two neighbours.
        const auto extrapolate = [&](int e, int next, int after)
        {
            DatiElettrodo& el = work.Elettrodi.At(e);
            const DatiElettrodo& a = work.Elettrodi.At(next);
            const DatiElettrodo& b = work.Elettrodi.At(after);
            // With neighbours at 10 and 9 the end electrode gets 10 + (10 - 9) / 2 = 10.5.
            el.Z = ToSingle(a.Z + (static_cast<double>(a.Z) - b.Z) / 2.0);
            el.ZB = ToSingle(a.ZB + (static_cast<double>(a.ZB) - b.ZB) / 2.0);
            el.ZTerreno = el.Z;
        };
        // Must follow the loop above, which sets the heights of the inner electrodes read here.
        extrapolate(1, 2, 3);
        extrapolate(ne, ne - 1, ne - 2);
        // Taken after the ends are filled in, so the copy holds the finished heights.
        work.ElettrodiRilievo = work.Elettrodi;

        work.LimitiDati.At(2) = static_cast<float>(work.NumColonne);
        work.LimitiDati.At(3) = static_cast<float>(work.NumRighe);
        const double extent = std::abs(static_cast<double>(g.At(1, nColumns, 1)) - g.At(1, 1, 1));
        // Rounds to a multiple of 10: an extent of 380 gives 10 * 2 = 20. An extent of 60 rounds
        // to 0, and the step falls back to two electrode spacings.
        float step = ToSingle(10.0 * RoundHalfEven(extent / 200.0));
        if (!(step > 0.0f))
        {
            step = 2.0f * work.PassoMedio;
        }
        work.LimitiDati.At(1) = step;
        work.LimitiDati.At(5) = step;
        work.LimitiDati.At(0) = 2.0f * work.PassoMedio;
        work.LimitiDati.At(4) = 2.0f * work.PassoMedio;
        work.ElettrodoInizialeCTL = 1;
        work.ElettrodoFinaleCTL = static_cast<std::int16_t>(ne);
        work.AStBarPanel.At(1) = "Elec. " + std::to_string(ne);
        work.AStBarPanel.At(2) = "QP. " + std::to_string(work.NumMisure);
        work.AStBarPanel.At(3) = "Step. " + FormatPattern(work.PassoMedio, "##0.0#");
        work.DatiSuperficie = true;
        work.DatiPseudoPronti = false;
        work.PseudoVisibile = false;
        // Makes a later EVS load on this data set keep the bottoms computed above.
        work.QuotaFondoImpostata = true;
        // The rows are as deep as the file says, not a spacing each: the picture's frame
        // takes its depth from the electrodes' bottoms, as for a grid read from a control file.
        work.GrigliaDaFile = true;
        work.SezioneVisibile = true;
        work.RisultatiPresenti = true;
        work.InfoSBPanel1 = "Matrix File Loaded";
    }
    catch (const RuntimeError& e)
    {
        // The only member of the caller's data set changed on failure; the detailed reason travels
        // in the returned result.
        ds.InfoSBPanel1 = "Error Loading Matrix File";
        return {LoadStatus::Failed, e.what()};
    }
    // The single point where the caller's data set takes the new contents, reached only when every
    // step has succeeded.
    ds = std::move(work);
    return {};
}

void RegistraCaricatoreMatrice()
{
    // Both kinds share one loader, which works out headings and node order from the lines
    // themselves.
    RegistraCaricatore("XYZ", &CaricaDaMatrixFile);
    RegistraCaricatore("ASC", &CaricaDaMatrixFile);
}

} // namespace resivo
