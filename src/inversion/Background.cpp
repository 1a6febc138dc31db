/*
 * Fills the background grid GrigliaBkg from the section shown, a selected rectangle, row means, a
 * two-layer model, a point file or the blocks of a control file, and writes it out as a point
 * file. Each source builds a new array and moves it into the data set near the end, so a failure
 * while building leaves the old grid in place. The grid's bounds need not start at 1: code that
 * reads it goes by Lower and Upper. NumCelleBkg goes with the grid, but AnalizzaBkg counts painted
 * cells above 0 and CaricaBkgEvs leaves it alone.
 */
#include "inversion/Background.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "common/TextWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace resivo
{

namespace
{

// The file-type filter of point files in the main filter list.
constexpr std::int16_t kFiltroEVS = 7;
// The largest background grid a point file may make.
constexpr double kMaxCells = 16777216.0; // 2^24

// A count of cells or entries that a grid of these bounds would hold.
double Cells(double rows, double columns)
{
    // Each side is raised to 0 first, since two negative sides would otherwise multiply to a
    // positive count: -3 by -4 gives 0 here, not 12.
    return std::max(rows, 0.0) * std::max(columns, 0.0);
}

} // namespace

void ResultAsBkg(DataSet& ds, bool base10)
{
    const std::int16_t quantity = ds.GrandezzaVisualizzata;
    // Conductivity is read from plane -3; any other quantity q from plane -q.
    const int plane = quantity == kQuantityConductivity ? -3 : -quantity;
    Array2<float> bkg(1, ds.NumRighe, 1, ds.NumColonne);
    for (std::int32_t r = 1; r <= ds.NumRighe; ++r)
    {
        for (std::int32_t c = 1; c <= ds.NumColonne; ++c)
        {
            const float stored = ds.GrigliaSezione.At(plane, c, r);
            // A stored 0 marks an empty cell and skips the conversion, because the antilogarithm
            // of 0 is 1 and would turn the gap into a resistivity. With base 10, a stored 2
            // becomes 100; for conductivity a stored -2 is negated first and also becomes 100. A
            // logarithm that cannot be converted gives 0, the same as an empty cell.
            float value = stored;
            // The grid holds the logarithm of the resistivity (of the conductivity, negated
            // resistivity); the control file carries resistivities.
            if (stored != 0.0f && quantity == kQuantityResistivity)
            {
                value = ToSingle(AntiLogScala(stored, base10).value_or(0.0));
            }
            else if (stored != 0.0f && quantity == kQuantityConductivity)
            {
                value = ToSingle(AntiLogScala(-stored, base10).value_or(0.0));
            }
            bkg(r, c) = value;
        }
    }
    ds.GrigliaBkg = std::move(bkg);
    ds.NumCelleBkg = static_cast<std::int32_t>(ds.NumColonne) * ds.NumRighe;
}

std::string SelectionAsBkg(DataSet& ds, bool base10)
{
    const std::string text = "Selected Region Set as Background";
    if (!ds.Shape1.Visible)
    {
        return text;
    }
    (void)PassOver(
        [&]
        {
            const int q = ds.GrandezzaVisualizzata == kQuantityConductivity
                              ? kQuantityParameter
                              : ds.GrandezzaVisualizzata;
            float x1 = ds.Shape1.Left;
            float x2 = ds.Shape1.Left + ds.Shape1.Width;
            float z1 = ds.Shape1.Top;
            float z2 = ds.Shape1.Top + ds.Shape1.Height;
            // A rectangle of negative width or height has its edges the wrong way round; they are
            // swapped so that the index ranges below run upwards.
            if (x1 > x2)
            {
                std::swap(x1, x2);
            }
            if (z1 > z2)
            {
                std::swap(z1, z2);
            }
            // Except for array type 2, the cell size is reset to half the mean spacing. This is
            // written to the data set itself, so it stays even when a later step fails.
            if (ds.TipoArrayRichiesto() != 2)
            {
                ds.DimCellaX = ds.PassoMedio / 2.0f;
                ds.DimCellaZ = ds.DimCellaX;
            }
            const double dx = ds.DimCellaX;
            const double dz = ds.DimCellaZ;
            const auto index = [](double v, double size, std::int32_t top)
            {
                // Turns a distance into a 1-based cell index: 1.3 with a cell of 0.5 is 2.6,
                // rounded to 3, so cell 4. The result is held within 1..top, and the upper bound
                // is kept at 1 or more because std::clamp needs its bounds in order.
                const std::int32_t i = ToInt32(RoundHalfEven(Divide(v, size))) + 1;
                return std::clamp<std::int32_t>(i, 1, std::max<std::int32_t>(top, 1));
            };
            const std::int32_t r1 = index(z1, dz, ds.NumRighe);
            const std::int32_t r2 = index(z2, dz, ds.NumRighe);
            const std::int32_t c1 = index(x1, dx, ds.NumColonne);
            const std::int32_t c2 = index(x2, dx, ds.NumColonne);
            // The grid keeps the section's own row and column numbers r1..r2 and c1..c2, not
            // 1-based ones, so the selection stays at its place.
            Array2<float> bkg(r1, r2, c1, c2);
            for (std::int32_t rr = r1; rr <= r2; ++rr)
            {
                for (std::int32_t cc = c1; cc <= c2; ++cc)
                {
                    // The window of cell cc runs from (cc - 0.5) * dx to one cell further: cell 3
                    // with dx = 1 takes x from 2.5 to 3.5. Both ends belong to it, so a section
                    // point lying exactly on an edge counts in both neighbours. Planes 1 and 2 of
                    // the section grid give each point's x and z.
                    const double bx = (cc - 0.5) * dx;
                    const double bz = (rr - 0.5) * dz;
                    double sum = 0.0;
                    std::int32_t count = 0;
                    for (std::int32_t r = 1; r <= ds.NumRighe; ++r)
                    {
                        for (std::int32_t c = 1; c <= ds.NumColonne; ++c)
                        {
                            const double x = ds.GrigliaSezione.At(1, c, r);
                            const double z = ds.GrigliaSezione.At(2, c, r);
                            if (x < bx || x > bx + dx || z < bz || z > bz + dz)
                            {
                                continue;
                            }
                            const float v = ds.GrigliaSezione.At(-q, c, r);
                            // Resistivities are averaged after conversion, not as logarithms:
                            // stored base 10 values 0 and 2 stand for 1 and 100 and average to
                            // 50.5, whereas the mean logarithm would give 10.
                            sum += q == kQuantityResistivity ? AntiLogScala(v, base10).value_or(0.0)
                                                             : static_cast<double>(v);
                            ++count;
                        }
                    }
                    // The divisor is at least 1, so a window without points gives 0.
                    bkg(rr, cc) = ToSingle(sum / std::max<std::int32_t>(count, 1));
                }
            }
            ds.GrigliaBkg = std::move(bkg);
            ds.NumCelleBkg = (c2 - c1 + 1) * (r2 - r1 + 1);
            ds.Shape1.Visible = false;
        });
    return text;
}

std::string AverageBkg(DataSet& ds)
{
    const bool done = PassOver(
        [&]
        {
            // This is a reference to the live grid, not a copy. The cell count below must
            // therefore be taken from it before the new array is moved in, since afterwards it
            // shows the new grid.
            const Array2<float>& old = ds.GrigliaBkg;
            // Rows keep their old bounds while columns grow to 1..NumColonne. A selection over
            // columns 5 to 8 holding 10, 20, 30 and 40 in a row becomes 25 across that whole row.
            Array2<float> bkg(old.Lower(0), old.Upper(0), 1, ds.NumColonne);
            for (std::ptrdiff_t r = old.Lower(0); r <= old.Upper(0); ++r)
            {
                double sum = 0.0;
                const std::ptrdiff_t count = old.Upper(1) - old.Lower(1) + 1;
                for (std::ptrdiff_t c = old.Lower(1); c <= old.Upper(1); ++c)
                {
                    sum += old(r, c);
                }
                const float mean = ToSingle(Divide(sum, static_cast<double>(count)));
                for (std::int32_t c = 1; c <= ds.NumColonne; ++c)
                {
                    bkg(r, c) = mean;
                }
            }
            ds.NumCelleBkg =
                static_cast<std::int32_t>(old.Upper(0) - old.Lower(0) + 1) * ds.NumColonne;
            ds.GrigliaBkg = std::move(bkg);
        });
    return done ? "Selected Region Averaged" : "";
}

std::string TopografiaProfondità(DataSet& ds, Prompts& ask)
{
    const std::string depth =
        ask.InputBox("Set Interface", " Depth [m]", TrimmedText(ds.TipoAcquisizione / 2.0f));
    if (depth.empty())
    {
        return {};
    }
    const std::string first = ask.InputBox("Rho Value [Ohm*m]", "First Layer", "10");
    if (first.empty())
    {
        return {};
    }
    const std::string second = ask.InputBox("Rho Value [Ohm*m]", "Second Layer", "100");
    if (second.empty())
    {
        return {};
    }
    const bool done = PassOver(
        [&]
        {
            const float d = ToSingle(LeadingNumber(depth));
            const float rho1 = ToSingle(LeadingNumber(first));
            const float rho2 = ToSingle(LeadingNumber(second));
            std::int16_t columns = ds.NumColonne;
            std::int16_t rows = ds.NumRighe;
            // Without a usable grid, one is derived from the electrode count at two columns per
            // spacing: 48 electrodes give 2 * 48 - 2 = 94 columns and 94 / 6 = 15 rows.
            if (columns == 0 || rows == 1)
            {
                columns = SubInt16(MulInt16(2, ds.NumElettrodi), 2);
                rows = static_cast<std::int16_t>(columns / 6);
            }
            // The interface row counts rows of half a mean spacing; the sign of the depth does not
            // matter. Depth 5 with spacing 2 gives k = 5, so rows 1 to 4 take the first
            // resistivity and row 5 onwards the second.
            const std::int32_t k =
                ToInt32(RoundHalfEven(Divide(2.0 * std::fabs(d), ds.PassoMedio)));
            Array2<float> bkg(1, rows, 1, columns);
            for (std::int32_t r = 1; r <= rows; ++r)
            {
                for (std::int32_t c = 1; c <= columns; ++c)
                {
                    bkg(r, c) = r < k ? rho1 : rho2;
                }
            }
            // The dimensions are written back only now, after the array has been built, so that a
            // failed allocation cannot leave them out of step with the grid.
            ds.NumColonne = columns;
            ds.NumRighe = rows;
            ds.GrigliaBkg = std::move(bkg);
            ds.NumCelleBkg = static_cast<std::int32_t>(columns) * rows;
        });
    return done ? "Two Layer Model Set" : "";
}

void ScriviBackGround(const DataSet& ds, const std::string& path)
{
    const Array2<float>& g = ds.GrigliaBkg;
    TextFileWriter f(path, TextFileWriter::Mode::Replace);
    for (std::ptrdiff_t c = g.Lower(1); c <= g.Upper(1); ++c)
    {
        for (std::ptrdiff_t r = g.Lower(0); r <= g.Upper(0); ++r)
        {
            PrintLine line;
            // Coordinates are cell centres in units of cells, with depth downwards as negative:
            // column 3, row 2 is written as 2.5 and -1.5 with tag A3B2. CaricaBkgEvs takes the
            // position from the tag and not from these coordinates.
            line.Text(FormatPattern(c - 0.5, "########0.0#"))
                .Zone()
                .Text(FormatPattern(0.0, "########0.0#"))
                .Zone()
                .Text(FormatPattern(0.5 - r, "###0.##"))
                .Zone()
                .Text(FormatPattern(g(r, c), "######0.0###"))
                .Zone()
                .Text("A" + std::to_string(c) + "B" + std::to_string(r))
                .Zone()
                .Number(0);
            f.WriteLine(line);
        }
    }
    f.Commit();
}

void SalvaBackGround(const DataSet& ds, SaveOpen& dialog)
{
    dialog.SetDialogTitle("Save BackGround Information");
    dialog.SetFilterN(kFiltroEVS);
    dialog.FSave();
    if (dialog.FileName().empty())
    {
        return;
    }
    (void)PassOver([&] { ScriviBackGround(ds, dialog.FileName()); });
}

void CaricaBkgEvs(DataSet& ds, SaveOpen& dialog)
{
    dialog.SetDialogTitle("Load BackGround [EVS]");
    dialog.SetFilterN(kFiltroEVS);
    dialog.FOpen();
    if (dialog.FileName().empty())
    {
        return;
    }
    (void)CaricaBkgEvs(ds, dialog.FileName());
}

bool CaricaBkgEvs(DataSet& ds, const std::string& path)
{
    struct Point
    {
        double Column;
        double Row;
        float Value;
    };
    std::vector<Point> points;
    // The bounds start at 1, so the grid reaches back to cell 1 even when the points begin further
    // in: tags A5B3 to A8B4 give columns 1..8 and rows 1..4.
    double imin = 1.0;
    double imax = 1.0;
    double jmin = 1.0;
    double jmax = 1.0;
    try
    {
        const std::vector<std::string> lines = SplitFileLines(ReadTextFile(path));
        for (const std::string& raw : lines)
        {
            const std::string_view line = TrimSpaces(raw);
            if (line.empty())
            {
                continue;
            }
            // One line with fewer than five fields rejects the whole file; blank lines are passed
            // over.
            if (ContaCampi(line, " ") < 5)
            {
                return false;
            }
            const auto [i, j] = LeggiTagEVS(CampoTesto(line, " ", 5));
            imin = std::min(imin, i);
            imax = std::max(imax, i);
            jmin = std::min(jmin, j);
            jmax = std::max(jmax, j);
            points.push_back({i, j, ToSingle(CampoNumerico(line, " ", 4))});
        }
    }
    catch (const RuntimeError&)
    {
        return false;
    }
    // Tags that would make a grid too large for memory, or negative indices, end the load.
    if (imin < 0.0 || jmin < 0.0 || Cells(jmax - jmin + 1, imax - imin + 1) > kMaxCells)
    {
        return false;
    }
    // The casts lose nothing: LeggiTagEVS returns whole numbers, and the test above has bounded
    // them.
    Array2<float> bkg(static_cast<std::ptrdiff_t>(jmin), static_cast<std::ptrdiff_t>(jmax),
                      static_cast<std::ptrdiff_t>(imin), static_cast<std::ptrdiff_t>(imax));
    for (const Point& p : points)
    {
        // Rows are the first index here, although the tag names the column first. When two lines
        // carry the same tag, the later one wins.
        bkg.At(static_cast<std::ptrdiff_t>(p.Row), static_cast<std::ptrdiff_t>(p.Column)) = p.Value;
    }
    ds.GrigliaBkg = std::move(bkg);
    return true;
}

ColonnaRiga LeggiTagEVS(std::string_view tag)
{
    // For tag A12B7 the number after the first character is 12, and the digits after the last
    // non-digit give 7. A tag made of digits alone has no such non-digit and gets row 0.
    const double i = tag.size() > 1 ? Int(LeadingNumber(tag.substr(1))) : 0.0;
    const std::size_t last = tag.find_last_not_of("0123456789");
    const double j =
        last == std::string_view::npos ? 0.0 : Int(LeadingNumber(tag.substr(last + 1)));
    return {i, j};
}

void AnalizzaBkg(DataSet& ds)
{
    const Array2<float>& b = ds.BlocchiBkg;
    ds.NumCelleBkg = 0;
    // Without blocks the count is 0 and the previous GrigliaBkg stays. In BlocchiBkg, field 1 is
    // the value, 2 and 3 are the column limits, 4 and 5 the row limits.
    if (b.Upper(0) < 1)
    {
        return;
    }
    double ix1 = b.At(1, 2);
    double ix2 = b.At(1, 3);
    double iz1 = b.At(1, 4);
    double iz2 = b.At(1, 5);
    for (std::ptrdiff_t k = 1; k <= b.Upper(0); ++k)
    {
        ix1 = std::min<double>(ix1, b.At(k, 2));
        ix2 = std::max<double>(ix2, b.At(k, 3));
        iz1 = std::min<double>(iz1, b.At(k, 4));
        iz2 = std::max<double>(iz2, b.At(k, 5));
    }
    if (Cells(iz2 - iz1 + 1, ix2 - ix1 + 1) > kMaxCells)
    {
        Raise(ErrorKind::Overflow, "background blocks beyond the grid's size");
    }
    // Each block repaints the cells it covers; a few lines of blocks over the whole grid would
    // otherwise make the reading take minutes, so the cells of all blocks together are bounded
    // like the grid before any is painted.
    double covered = 0.0;
    for (std::ptrdiff_t k = 1; k <= b.Upper(0); ++k)
    {
        covered += Cells(Int(b.At(k, 5)) - Int(b.At(k, 4)), Int(b.At(k, 3)) - Int(b.At(k, 2)));
    }
    if (covered > kMaxCells)
    {
        Raise(ErrorKind::Overflow, "background blocks cover more cells than the grid's size");
    }
    // The grid includes the end indices although painting stops one short of them: a block over
    // columns 1 to 5 and rows 1 to 3 gives a grid of 5 by 3, of which 4 by 2 cells are painted.
    Array2<float> bkg(ToInt32(Int(iz1)), ToInt32(Int(iz2)), ToInt32(Int(ix1)), ToInt32(Int(ix2)));
    std::int32_t count = 0;
    const std::ptrdiff_t stride = bkg.Extent(1);
    for (std::ptrdiff_t k = 1; k <= b.Upper(0); ++k)
    {
        const float value = b.At(k, 1);
        const std::int32_t c1 = ToInt32(Int(b.At(k, 2)));
        const std::int32_t c2 = ToInt32(Int(b.At(k, 3)));
        // A block of no width, or one with reversed limits, paints nothing; the same holds for its
        // rows below.
        if (c2 <= c1)
        {
            continue;
        }
        const std::int32_t r1 = ToInt32(Int(b.At(k, 4)));
        const std::int32_t r2 = ToInt32(Int(b.At(k, 5)));
        if (r2 <= r1)
        {
            continue;
        }
        // The block's corners are checked once; its cells in one row lie side by side and
        // its rows one grid row apart, so a block one cell wide down millions of rows costs
        // no more than the cells it paints.
        (void)bkg.At(r2 - 1, c2 - 1);
        float* const corner = &bkg.At(r1, c1);
        for (std::ptrdiff_t n = 0; n < r2 - r1; ++n)
        {
            std::fill_n(corner + n * stride, c2 - c1, value);
        }
        // Cells that two blocks share are counted once for each positive block. The bound on the
        // covered cells keeps this sum within 32 bits.
        count += value > 0.0f ? (r2 - r1) * (c2 - c1) : 0;
    }
    ds.GrigliaBkg = std::move(bkg);
    ds.NumCelleBkg = count;
}

void CTLconBkg(DataSet& ds)
{
    ds.BackgroundInCTL = !ds.BackgroundInCTL;
}

} // namespace resivo
