/*
 * Turns a ControlDescription into the text lines of a control file, writes them to disk, and
 * builds the electrode quadruples that serve as its data. ControlFileLines sets the order of the
 * records; the helpers before it each supply one kind of line. The key columns are worked out in
 * one place and used both for the file and for KeyNodes, which returns the mesh as the file's
 * rounded text gives it. Electrodes, node columns, node rows and data all count from 1. Several
 * fields of the description replace a computed record with one given by the caller, and these go
 * out without a check.
 */
#include "engine/support/ControlFileGenerator.h"

#include "common/NumberText.h"
#include "common/TextWriter.h"

#include <algorithm>

namespace resivo::test
{
namespace
{

// A cell width of zero or less means half the electrode spacing: a spacing of 2 gives cells of 1.
double CellWidth(const ControlDescription& d)
{
    return d.dimCellaX > 0 ? d.dimCellaX : d.spacing / 2;
}

// Electrode 1 lies at x = 0 and the others follow at equal steps.
double ElectrodeX(const ControlDescription& d, int i)
{
    return (i - 1) * d.spacing;
}

// No elevations at all means flat ground at 0. Otherwise there must be one per electrode, since
// at() throws for an electrode past the end of the list.
double Elevation(const ControlDescription& d, int i)
{
    return d.elevations.empty() ? 0.0 : d.elevations.at(static_cast<std::size_t>(i - 1));
}

/// Depth of electrode i below the highest electrode.
double ElectrodeDepth(const ControlDescription& d, int i)
{
    // The search starts from the first elevation, not from 0, so that ground wholly below 0 works
    // too. Elevations 5, 8, 6 give depths 3, 0, 2.
    double top = Elevation(d, 1);
    for (int k = 2; k <= d.electrodes; ++k)
    {
        top = std::max(top, Elevation(d, k));
    }
    return top - Elevation(d, i);
}

/// Depth of a key node on node row r below an electrode at depth e, for electrodes and
/// topography on node row 1.
double NodeDepth(const ControlDescription& d, int r, double e)
{
    const int f = d.celleZPrimoPiano;
    const double depth = d.profonditaEsplorazione;
    double z = 0;
    if (r <= 1)
    {
        // Row 1 is the ground surface itself and lies at the electrode's own depth.
        z = r * e;
    }
    else if (r <= 1 + f)
    {
        // With profonditaFissa the boundary is level whatever the ground does; without it the
        // boundary follows the ground at a constant distance.
        z = d.profonditaFissa ? depth : e + depth;
    }
    else
    {
        // The bottom of the mesh lies at ten times the exploration depth, level or following the
        // ground by the same choice.
        z = d.profonditaFissa ? 10 * depth : 10 * depth + e;
    }
    // Subtracting from 0.0 leaves a zero depth as plus zero, where a bare minus sign would turn it
    // into minus zero.
    return d.upsideDown ? 0.0 - z : z;
}

// Widths of the zones left and right of the electrodes. Only when both are 0 does the default of
// ten line lengths apply: 24 electrodes at spacing 1 give 230 on each side. If one is set, the
// other is taken as it stands, even at 0.
std::pair<double, double> Extensions(const ControlDescription& d)
{
    if (d.estensioneSinistra == 0 && d.estensioneDestra == 0)
    {
        const double e = 10.0 * (d.electrodes - 1) * d.spacing;
        return {e, e};
    }
    return {d.estensioneSinistra, d.estensioneDestra};
}

/// Key columns as (node column, x, electrode whose depth applies).
struct KeyColumn
{
    int column;
    // Measured from electrode 1, so the columns to its left are negative.
    double x;
    int electrode;
};

// Returns n + 4 keys from left to right: the outer edge, a column two cells before the first
// electrode, the n electrodes, a column two cells after the last one, and the other edge. The
// columns rise strictly only if celleBkgSinistra and celleBkgDestra are both above 2; with 2 on
// the left, the second key would fall on column 1 like the first. Keys outside the line take the
// depth of the nearest end electrode, so the ground runs on level there.
std::vector<KeyColumn> KeyColumns(const ControlDescription& d)
{
    const int n = d.electrodes;
    const auto [left, right] = Extensions(d);
    const double last = ElectrodeX(d, n) - ElectrodeX(d, 1);
    std::vector<KeyColumn> keys;
    keys.push_back({1, -left, 1});
    keys.push_back({d.celleBkgSinistra - 1, -2 * CellWidth(d), 1});
    for (int i = 1; i <= n; ++i)
    {
        keys.push_back({d.celleXPasso * (i - 1) + d.celleBkgSinistra + 1,
                        ElectrodeX(d, i) - ElectrodeX(d, 1), i});
    }
    keys.push_back({(n - 1) * d.celleXPasso + d.celleBkgSinistra + 3, last + 2 * CellWidth(d), n});
    keys.push_back(
        {(n - 1) * d.celleXPasso + d.celleBkgSinistra + d.celleBkgDestra + 1, last + right, n});
    return keys;
}

// The file and KeyNodes both take x from this text, so a change of pattern moves both together.
// ZText does the same for z.
std::string XText(double x)
{
    return FormatPattern(static_cast<float>(x), "#######0.0#");
}

std::string ZText(double z)
{
    return FormatPattern(static_cast<float>(z), "#####0.0#");
}

std::string SevenText(const std::array<int, 7>& values)
{
    PrintLine line;
    for (int v : values)
    {
        line.Number(v);
    }
    return line.Str();
}

// Appends one model block: a header with the form and the number of rectangles, the values the
// form calls for, then one line per rectangle. The header count comes from the same list as the
// rectangle lines, so the two agree. The resistivity flag chooses only how numbers are written, by
// fixed patterns or by ListText.
void AppendBlock(std::vector<std::string>& lines, const ModelBlock& block, bool resistivity)
{
    const auto count = static_cast<int>(block.rectangles.size());
    switch (block.form)
    {
    case ModelBlock::Form::Uniform:
        if (count == 0)
        {
            lines.push_back("0  0");
        }
        else if (count == 1)
        {
            lines.push_back("0  1");
        }
        else
        {
            lines.push_back(std::string("0 ") + ListText(count));
        }
        // A given valueText goes out word for word and block.value is then ignored.
        if (!block.valueText.empty())
        {
            lines.push_back(block.valueText);
        }
        else
        {
            lines.push_back(resistivity
                                ? FormatPattern(static_cast<float>(block.value), "#####0.##")
                                : ListText(static_cast<float>(block.value)));
        }
        break;
    case ModelBlock::Form::LetterMap:
    {
        // A codeCount that is set replaces the true number of codes in the header, while the line
        // below still lists all of codeValues.
        lines.push_back(
            PrintLine()
                .Number(block.codeCount.value_or(static_cast<int>(block.codeValues.size())))
                .Number(count)
                .Str());
        PrintLine values;
        for (double v : block.codeValues)
        {
            values.Number(v);
        }
        lines.push_back(values.Str());
        for (const std::string& row : block.letterRows)
        {
            lines.push_back(row);
        }
        break;
    }
    // This form has no value line: the rectangles follow the header directly.
    case ModelBlock::Form::Keep:
        lines.push_back(std::string("-1 ") + ListText(count));
        break;
    }
    for (const ModelRectangle& r : block.rectangles)
    {
        const std::string value = resistivity
                                      ? FormatPattern(static_cast<float>(r.value), "#####0.####")
                                      : ListText(static_cast<float>(r.value));
        lines.push_back(
            PrintLine().Text(value).Number(r.c1).Number(r.c2).Number(r.r1).Number(r.r2).Str());
    }
}

// Writes the datum number, then a 1 and the electrode number for m, n, a and b in that order,
// which fills columns 1 to 9. The measured values start at column 10 in one of three layouts.
// DefaultColumnLine names these columns by number, so a layout and its list have to change
// together.
std::string DataLine(const ControlDescription& d, int j, const Datum& datum)
{
    std::string line = ListText(j);
    for (double p : {datum.m, datum.n, datum.a, datum.b})
    {
        line += " 1 ";
        line += TrimmedText(p);
    }
    const auto field = [&](double v, const char* pattern)
    {
        line += " ";
        line += FormatPattern(v, pattern);
    };
    const bool ip = d.iterazioniIP > 0;
    // The file states its own errors: value and error in columns 10 and 11, chargeability and its
    // error in 12 and 13.
    if (d.flagInversione == 1 && d.flagErrori == 0)
    {
        field(datum.value, "###0.0#######");
        field(datum.error, "###0.0#######");
        if (ip)
        {
            field(datum.ip, "###0.0#######");
            field(datum.ipError, "###0.0#######");
        }
    }
    else if (d.flagInversione == 1 && ip)
    {
        // Here the chargeability follows the value directly, in column 11, since no error columns
        // are written.
        field(datum.value, "##0.0#######");
        line += " ";
        line += datum.ip != 0 ? FormatPattern(datum.ip, "####0.0#######") : "0.0";
        field(datum.v, "###0.0####");
    }
    else
    {
        // Taken by forward runs and by inversions without IP whose errors are not in the file.
        field(datum.value, "###0.0#######");
        field(datum.v, "###0.0####");
        field(datum.i, "##0.#####");
        field(datum.q, "###0.0####");
    }
    return line;
}

// Lists columns 2 to last of the lines from DataLine; column 1, the datum number, is left out. A
// run without inversion stops at 9, after the electrodes, because it needs no measured values.
std::string DefaultColumnLine(const ControlDescription& d)
{
    int last = 9;
    if (d.flagInversione == 1)
    {
        const bool ip = d.iterazioniIP > 0;
        // Without error columns the list ends at the value, 10, or at the chargeability, 11. With
        // them each quantity brings its error along, which gives 11 or 13.
        last = d.flagErrori != 0 ? (ip ? 11 : 10) : (ip ? 13 : 11);
    }
    std::string line = "2";
    for (int k = 3; k <= last; ++k)
    {
        line += " ";
        line += std::to_string(k);
    }
    return line;
}

} // namespace

ModelBlock ModelBlock::Uniform(double value, std::vector<ModelRectangle> rectangles)
{
    ModelBlock b;
    b.form = Form::Uniform;
    b.value = value;
    b.rectangles = std::move(rectangles);
    return b;
}

ModelBlock ModelBlock::LetterMap(std::vector<double> codeValues, std::vector<std::string> rows,
                                 std::vector<ModelRectangle> rectangles)
{
    ModelBlock b;
    b.form = Form::LetterMap;
    b.codeValues = std::move(codeValues);
    b.letterRows = std::move(rows);
    b.rectangles = std::move(rectangles);
    return b;
}

ModelBlock ModelBlock::Keep(std::vector<ModelRectangle> rectangles)
{
    ModelBlock b;
    b.form = Form::Keep;
    b.rectangles = std::move(rectangles);
    return b;
}

// The result is what a reader of the file should find: x and z are indexed by key row first, then
// by key column.
KeyMesh KeyNodes(const ControlDescription& d)
{
    KeyMesh mesh;
    const std::vector<KeyColumn> keys = KeyColumns(d);
    // The last key is the right edge, so its column is also the number of node columns.
    mesh.nx = keys.back().column;
    mesh.nz = 1 + d.celleZPrimoPiano + d.celleZBkg;
    mesh.rows = {1, 1 + d.celleZPrimoPiano, mesh.nz};
    for (const KeyColumn& k : keys)
    {
        mesh.columns.push_back(k.column);
    }
    for (int r : mesh.rows)
    {
        std::vector<double> xs;
        std::vector<double> zs;
        for (const KeyColumn& k : keys)
        {
            // Reading the number back from its text gives it the rounding it has in the file; the
            // unrounded value could differ from the mesh read there.
            xs.push_back(LeadingNumber(XText(k.x)));
            zs.push_back(LeadingNumber(ZText(NodeDepth(d, r, ElectrodeDepth(d, k.electrode)))));
        }
        mesh.x.push_back(xs);
        mesh.z.push_back(zs);
    }
    return mesh;
}

// Four boundary node columns, then the number of block columns in each of the three zones between
// them. The central zone reaches one electrode step past both ends of the line and has one block
// per cell. With 24 electrodes and celleXPasso 2 it spans 46 + 2 x 2 = 50 cells, and 2 + 50 + 2
// makes 54 block columns.
std::array<int, 7> ColumnPartition(const ControlDescription& d)
{
    if (d.columnPartition)
    {
        return *d.columnPartition;
    }
    const int cxp = d.celleXPasso;
    const int first = d.celleBkgSinistra + 1;
    const int last = (d.electrodes - 1) * cxp + d.celleBkgSinistra + 1;
    return {1,          first - cxp,
            last + cxp, (d.electrodes - 1) * cxp + d.celleBkgDestra + d.celleBkgSinistra + 1,
            2,          2 * cxp - first + last,
            2};
}

// Same layout as the column partition. The first zone runs from row 1 to row 1 and has 0 blocks;
// the second has one block per cell row. With celleZPrimoPiano 6 that is 0 + 6 + 2 = 8 block rows.
std::array<int, 7> RowPartition(const ControlDescription& d)
{
    if (d.rowPartition)
    {
        return *d.rowPartition;
    }
    const int f = d.celleZPrimoPiano;
    return {1, 1, f + 1, 1 + f + d.celleZBkg, 0, f, 2};
}

// Builds the whole file in memory. The order of the records is the format, and the blank lines
// between them are part of it. A flagInversione other than 1 gives the forward layout, which lacks
// the reference model, the inversion records, the partitions, the weights and the error settings.
std::vector<std::string> ControlFileLines(const ControlDescription& d)
{
    const bool inversion = d.flagInversione == 1;
    const bool ip = d.iterazioniIP > 0;
    const int n = d.electrodes;
    const KeyMesh mesh = KeyNodes(d);
    std::vector<std::string> lines;

    lines.push_back(std::string("FILE ") + d.dataPath);
    // The date is a constant, so a description gives the same lines on whatever day it is written.
    lines.push_back(PrintLine()
                        .Text("01-15-2024")
                        .Zone()
                        .Text(FormatPattern(0.0f, "#####0.#####"))
                        .Zone()
                        .Text(FormatPattern(0.0, "#######0.#######"))
                        .Zone()
                        .Text(FormatPattern(0.0, "#######0.#######"))
                        .Zone()
                        .Text(FormatPattern(ElectrodeX(d, n), "#######0.#######"))
                        .Zone()
                        .Text(FormatPattern(0.0, "#######0.#######"))
                        .Zone()
                        .Number(1)
                        .Zone()
                        .Number(n)
                        .Str());
    lines.emplace_back();
    lines.push_back(std::to_string(d.flagInversione) + " " + std::to_string(d.iterazioniIP) + " " +
                    std::to_string(d.tipoDati) + " 0");
    lines.emplace_back();
    lines.push_back(PrintLine().Number(mesh.nx).Text(",").Number(mesh.nz).Str());

    lines.push_back(ListText(static_cast<int>(mesh.columns.size())));
    std::string columns;
    for (int c : mesh.columns)
    {
        columns += ListText(c) + " ";
    }
    lines.push_back(columns);
    lines.push_back(ListText(static_cast<int>(mesh.rows.size())));
    std::string rows;
    for (int r : mesh.rows)
    {
        rows += ListText(r) + " ";
    }
    lines.push_back(rows);
    lines.emplace_back();

    // These are the same keys that KeyNodes used for the column list above, so each coordinate
    // line holds one x, z pair per listed column.
    const std::vector<KeyColumn> keys = KeyColumns(d);
    for (int r : mesh.rows)
    {
        PrintLine line;
        for (const KeyColumn& k : keys)
        {
            line.Text(XText(k.x))
                .Text(",")
                .Text(ZText(NodeDepth(d, r, ElectrodeDepth(d, k.electrode))))
                .Zone();
        }
        lines.push_back(line.Str());
    }
    lines.emplace_back();
    lines.emplace_back();

    if (inversion)
    {
        AppendBlock(lines, d.reference, true);
        lines.emplace_back();
    }
    AppendBlock(lines, d.start, true);
    lines.emplace_back();
    if (ip)
    {
        AppendBlock(lines, d.chargeability, false);
        lines.emplace_back();
    }

    lines.push_back("1");
    // Must equal the number of electrode lines that follow: 24 electrodes, one remote and two
    // extra ones give 27.
    const int total = n + (d.leftRemoteColumn ? 1 : 0) + (d.rightRemoteColumn ? 1 : 0) +
                      static_cast<int>(d.extraElectrodes.size());
    lines.push_back(ListText(total));
    for (int i = 1; i <= n; ++i)
    {
        // The same formula as in KeyColumns; if only one of them changed, the electrodes would no
        // longer sit on their key nodes.
        const int column = d.celleXPasso * (i - 1) + d.celleBkgSinistra + 1;
        lines.push_back(SignedText(column) + ", " + SignedText(1));
    }
    // Remote electrodes come after the n of the line, left before right, so a right one alone
    // takes place n + 1.
    for (const std::optional<int>& remote : {d.leftRemoteColumn, d.rightRemoteColumn})
    {
        if (remote)
        {
            lines.push_back(SignedText(*remote) + ", 1");
        }
    }
    for (const auto& [column, row] : d.extraElectrodes)
    {
        lines.push_back(SignedText(column) + ", " + SignedText(row));
    }

    if (inversion)
    {
        lines.emplace_back();
        lines.push_back(d.inversionRecord);
        if (ip)
        {
            lines.push_back(d.ipRecord);
        }
        lines.emplace_back();
        lines.push_back(SevenText(ColumnPartition(d)));
        lines.push_back(SevenText(RowPartition(d)));
        lines.emplace_back();
        const ModelBlock& w = d.weights;
        // Only a uniform weight of 1 without rectangles takes this form; other weights are written
        // with the resistivity patterns.
        if (w.form == ModelBlock::Form::Uniform && w.value == 1 && w.rectangles.empty())
        {
            lines.push_back("0  0"); // the writer's own form of this block
            lines.push_back("1");
        }
        else
        {
            AppendBlock(lines, w, true);
        }
        lines.push_back("100  1  10");
        if (ip)
        {
            lines.push_back("-1 0.1");
        }
        // The same flag selects the layout in DataLine and the list in DefaultColumnLine.
        lines.push_back(std::to_string(d.flagErrori));
        lines.push_back(d.erroreAssoluto + " " + ListText(d.coefficienteErrore));
        if (ip)
        {
            lines.push_back(d.erroreAssolutoIP + " " + ListText(d.coefficienteErroreIP));
        }
        lines.emplace_back();
        // A given columnLine changes only this record; DataLine keeps its layout, so the caller
        // must match the two.
        lines.push_back(d.columnLine.empty() ? DefaultColumnLine(d) : d.columnLine);
        lines.emplace_back();
    }
    else
    {
        lines.push_back(d.columnLine.empty() ? DefaultColumnLine(d) : d.columnLine);
    }

    for (std::size_t j = 0; j < d.data.size(); ++j)
    {
        lines.push_back(DataLine(d, static_cast<int>(j) + 1, d.data[j]));
    }
    return lines;
}

void WriteControlLines(const std::string& path, const std::vector<std::string>& lines)
{
    TextFileWriter out(path);
    for (const std::string& line : lines)
    {
        out.WriteLine(line);
    }
    // Commit comes after the last line; an exception while writing leaves the function without
    // reaching it.
    out.Commit();
}

void WriteControlFile(const std::string& path, const ControlDescription& d)
{
    WriteControlLines(path, ControlFileLines(d));
}

// Adjacent electrodes form both dipoles, with n steps between b and m. The first datum of level 1
// is a, b, m, n = 1, 2, 3, 4. A level that needs more electrodes than there are, n + 3 at least,
// adds nothing.
std::vector<Datum> DipoleDipole(int electrodes, int levels)
{
    std::vector<Datum> data;
    for (int n = 1; n <= levels; ++n)
    {
        for (int a = 1; a + n + 2 <= electrodes; ++a)
        {
            Datum datum;
            datum.a = a;
            datum.b = a + 1;
            datum.m = a + 1 + n;
            datum.n = a + 2 + n;
            data.push_back(datum);
        }
    }
    return data;
}

// Kinds other than DipoleDipole get the symmetric order a, m, n, b. The data run by aperture, then
// level, then position along the line.
std::vector<Datum> Quadrupoles(ArrayKind kind, int electrodes, int apertures, int levels)
{
    const bool dipole = kind == ArrayKind::DipoleDipole;
    std::vector<Datum> data;
    for (int a = 1; a <= apertures; ++a)
    {
        for (int n = 1; n <= levels; ++n)
        {
            // Distance from the first to the last electrode. For aperture 2 and level 3 a dipole
            // array spans 10, as in b, a, m, n = 1, 3, 9, 11, and the symmetric one spans 14, as
            // in a, m, n, b = 1, 7, 9, 15.
            const int span = dipole ? (n + 2) * a : (2 * n + 1) * a;
            for (int first = 1; first + span <= electrodes; ++first)
            {
                Datum d;
                if (dipole)
                {
                    // Here b is the outer electrode and a the inner one, the reverse of
                    // DipoleDipole.
                    d.b = first;
                    d.a = first + a;
                    d.m = d.a + n * a;
                    d.n = d.m + a;
                }
                else
                {
                    d.a = first;
                    d.m = first + n * a;
                    d.n = d.m + a;
                    d.b = d.n + n * a;
                }
                data.push_back(d);
            }
        }
    }
    return data;
}

} // namespace resivo::test
