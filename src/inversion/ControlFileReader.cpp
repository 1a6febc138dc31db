/*
 * Reads an inversion control file back into a data set, either as a new one or appended to one
 * that already has measurements. CaricaDaCTL runs ReadInto on a copy and moves the copy back on
 * success. For a new set ReadSetUp walks the head of the file in strict order, while for an append
 * ReadAppendHead picks a few lines by number; both then share the data lines, the electrode
 * numbering and the limits. MeshFromControlFile and ElectrodesFromControlFile load the file into a
 * scratch data set and carry over just the mesh and panel state, or the electrode positions.
 */
#include "inversion/ControlFileReader.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "dataset/ArrayGeometry.h"
#include "import/AppendFile.h"
#include "import/FormatRecognition.h"
#include "inversion/Background.h"
#include "inversion/Panel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

namespace resivo
{

namespace
{

// Electrodes a control file may name.
constexpr std::int32_t kMaxElettrodi = 4096;
// Fields a data line needs: electrodes, then resistivity, potential and current.
constexpr int kDataFields = 12;
// Fields of a data line that are read: up to the quality, or the current with own errors.
constexpr std::int64_t kKeptFields = 14;

bool StartsWith(std::string_view text, std::string_view head)
{
    // substr stops at the end of the text, so a text shorter than the head compares as different.
    return text.substr(0, head.size()) == head;
}

std::int16_t Whole16(double value)
{
    // Halves go to the even number: 2.5 becomes 2 and 3.5 becomes 4.
    return ToInt16(RoundHalfEven(value));
}

// A count read from the file, checked against what the file can still hold.
std::int16_t Count(double value, double limit, const char* what, const std::string& file)
{
    const std::int16_t n = Whole16(value);
    // Zero passes; callers that need more test for it themselves, as the mesh size check does.
    if (n < 0 || n > limit)
    {
        Raise(ErrorKind::InvalidArgument,
              std::string(what) + " " + std::to_string(n) + " beyond the file", file);
    }
    return n;
}

// The reading position in a control file: whole lines, and list reads of numbers.
class CtlInput
{
public:
    CtlInput(std::string_view text, const std::string& file) : in_(text, file), file_(file) {}

    std::string Line()
    {
        // Tested here so that a file cut short raises an error that names it.
        if (in_.AtEnd())
        {
            Raise(ErrorKind::InputPastEndOfFile, "the file ends early", file_);
        }
        return in_.ReadLine();
    }
    void Lines(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            (void)Line();
        }
    }
    double Number() { return in_.ReadNumber(); }
    // 0-based index of the line the next read starts on.
    std::size_t NextLineIndex() const { return static_cast<std::size_t>(in_.Line() - 1); }
    // Ends a list read: the next read starts at the next line.
    void EndList() { in_.SkipRestOfItemLine(); }

private:
    ListReader in_;
    // Held by reference: the caller's string must outlive this object.
    const std::string& file_;
};

// The electrodes of the file as the data lines number them: 1..E.
using FileElectrodes = std::vector<DatiElettrodo>;

// Values that ReadSetUp finds and ReadInto needs again when it rebuilds the panel state: fields 1
// to 7 of the X and Z block lines, with index 0 unused, and Ke, the key row on which the
// electrodes lie. BloccoZ stays at zero when its line does not hold seven fields.
struct SetUp
{
    std::array<std::int16_t, 8> BloccoX{};
    std::array<std::int16_t, 8> BloccoZ{};
    std::int16_t Ke = 0;
};

// Steps of a new data set: titles, mesh, model blocks, electrodes, solver lines and options.
// Returns the real electrode count E.
std::int32_t ReadSetUp(DataSet& ds, CtlInput& in, std::size_t lineCount, std::size_t size,
                       const std::string& file, SetUp& setUp)
{
    (void)in.Line();
    const std::string title = in.Line();
    LineEnds& ends = ds.CoordinateEstremi;
    // A title with fewer than six fields carries no survey data, so the reference elevation and
    // the line ends are cleared rather than left from an earlier state.
    if (ContaCampi(TrimSpaces(title), "") < 6)
    {
        ds.QuotaMassima = 0.0f;
        ends.X1 = ends.Y1 = ends.X2 = ends.Y2 = 0.0;
        ds.CoordinateImpostate = false;
    }
    else
    {
        const std::string_view t = TrimSpaces(title);
        ds.QuotaMassima = ToSingle(CampoNumerico(t, "", 2));
        ends.X1 = CampoNumerico(t, "", 3);
        ends.Y1 = CampoNumerico(t, "", 4);
        ends.X2 = CampoNumerico(t, "", 5);
        ends.Y2 = CampoNumerico(t, "", 6);
        // Fields 7 and 8 are the electrodes that belong to the two line ends; without them E1 and
        // E2 keep their values.
        if (ContaCampi(t, "") > 6)
        {
            ends.E1 = Whole16(CampoNumerico(t, "", 7));
            ends.E2 = Whole16(CampoNumerico(t, "", 8));
        }
        // Four zeros mean that no coordinates were set.
        ds.CoordinateImpostate = ends.X1 != 0 || ends.Y1 != 0 || ends.X2 != 0 || ends.Y2 != 0;
    }
    (void)in.Line();
    const std::string runLine = in.Line();
    const std::string_view run = TrimSpaces(runLine);
    // The third character of the trimmed line tells whether the file holds chargeability. It can
    // switch DatiIP on but not off. The flag matters for position as well: files of this kind hold
    // extra lines, which the skips below allow for.
    if (run.size() >= 3 && run[2] != '0')
    {
        ds.DatiIP = 1;
    }
    const bool ip = ds.DatiIP == 1;
    (void)in.Line();
    (void)in.Number();
    (void)in.Number();
    in.EndList();
    // Makes room for the largest electrode count before the real one is known; ReadInto cuts the
    // array to the highest electrode used.
    ds.ResizeElectrodes(kMaxElettrodi, Contents::Keep);

    // Each number takes at least a digit and a separator, so a file of size bytes cannot hold more
    // than size / 2 key columns. Checking this first keeps a wrong count from asking for a huge
    // array.
    const std::int16_t columns =
        Count(LeadingNumber(in.Line()), static_cast<double>(size) / 2.0, "key columns", file);
    ds.NumColonneFMesh = columns;
    ds.ColonneFMesh.Redim(0, columns);
    for (std::int32_t c = 1; c <= columns; ++c)
    {
        ds.ColonneFMesh.At(c) = Whole16(in.Number());
    }
    in.EndList();
    const std::int16_t rows =
        Count(LeadingNumber(in.Line()), static_cast<double>(lineCount), "key rows", file);
    ds.NumStratiFMesh = rows;
    ds.StratiFMesh.Redim(0, rows);
    for (std::int32_t r = 1; r <= rows; ++r)
    {
        ds.StratiFMesh.At(r) = Whole16(in.Number());
    }
    in.EndList();
    // Rows up to rows - 2 and key columns 3 and 4 are addressed below, hence the minimum of 3 and
    // 4. Each node has two numbers and a separator between them, at least three characters: 20
    // rows by 100 columns need 6000 bytes.
    if (rows < 3 || columns < 4 || static_cast<double>(rows) * columns * 3.0 > size)
    {
        Raise(ErrorKind::InvalidArgument, "key-node mesh beyond the file", file);
    }
    ds.NodiFMesh.Redim(0, rows, 0, columns);
    for (std::int32_t r = 0; r <= rows; ++r)
    {
        for (std::int32_t c = 0; c <= columns; ++c)
        {
            // Each key node carries its mesh column and row, so that later searches can compare
            // node numbers without going back to the two lists.
            ds.NodiFMesh.At(r, c).Colonna = ds.ColonneFMesh.At(c);
            ds.NodiFMesh.At(r, c).Riga = ds.StratiFMesh.At(r);
        }
    }
    (void)in.Line();
    for (std::int32_t r = 1; r <= rows; ++r)
    {
        for (std::int32_t c = 1; c <= columns; ++c)
        {
            ds.NodiFMesh.At(r, c).X = ToSingle(in.Number());
            ds.NodiFMesh.At(r, c).Z = ToSingle(in.Number());
        }
    }
    in.EndList();
    // Key columns 3 and 4 belong to the first two electrodes, as two edge columns come before
    // them. Node columns 15 and 19 therefore mean 4 cells per electrode spacing.
    ds.CelleXPasso = SubInt16(ds.ColonneFMesh.At(4), ds.ColonneFMesh.At(3));
    // The third key row from the bottom is the ground surface; the row after it is the base of the
    // section, and the last one the base of the mesh.
    ds.NodoTopografiaZ = ds.StratiFMesh.At(rows - 2);
    const bool shortMesh = columns < 15;

    // The reference block, then the start model, which is kept.
    bool rectangles = false;
    // Both blocks have the same form and go into the same fields, so the second overwrites the
    // first. The flag for rectangles is set anew each time: when the start model has none, the
    // rectangles of the reference block are not painted.
    for (int block = 0; block < 2; ++block)
    {
        in.Lines(block == 0 ? 2 : 1);
        (void)in.Number();
        const std::int16_t count =
            Count(in.Number(), static_cast<double>(lineCount), "rectangles", file);
        in.EndList();
        ds.RhoBkg = ToSingle(LeadingNumber(in.Line()));
        rectangles = count > 0;
        if (count > 0)
        {
            ds.BlocchiBkg.Redim(0, count, 0, 5);
            // Moves mesh node columns to section columns counted from 1 at key column 3: with that
            // column at node 15 the shift is 14, and node 15 becomes column 1. Rows are taken as
            // they stand.
            const double shift = ds.ColonneFMesh.At(3) - 1.0;
            for (std::int32_t i = 1; i <= count; ++i)
            {
                // The order of these reads is the order in the file: value, first and last column,
                // first and last row. They stay in separate statements because each read moves the
                // position on.
                ds.BlocchiBkg.At(i, 1) = ToSingle(in.Number());
                ds.BlocchiBkg.At(i, 2) = ToSingle(in.Number() - shift);
                ds.BlocchiBkg.At(i, 3) = ToSingle(in.Number() - shift);
                ds.BlocchiBkg.At(i, 4) = ToSingle(in.Number());
                ds.BlocchiBkg.At(i, 5) = ToSingle(in.Number());
                in.EndList();
            }
        }
    }
    if (rectangles)
    {
        // Can raise when the blocks are too large, which then fails the whole load.
        AnalizzaBkg(ds);
        ds.BackgroundInCTL = true;
    }
    if (ip)
    {
        in.Lines(2);
        ds.IPBkg = ToSingle(LeadingNumber(in.Line()));
    }

    in.Lines(2);
    // Each electrode has a line of its own, so the number of lines bounds the count together with
    // kMaxElettrodi.
    std::int32_t e =
        Count(LeadingNumber(in.Line()),
              std::min<double>(kMaxElettrodi, static_cast<double>(lineCount)), "electrodes", file);
    // With few key columns the electrodes first get positions one unit apart at level 0; the node
    // search below replaces these for each electrode whose node it finds.
    if (shortMesh)
    {
        for (std::int32_t g = 1; g <= e; ++g)
        {
            DatiElettrodo& el = ds.Elettrodi.At(g);
            el.X = g - 1;
            el.Y = 0.0;
            el.Z = 0.0f;
            el.ZB = 0.0f;
        }
    }
    std::vector<std::int16_t> nodeColumns(static_cast<std::size_t>(e) + 1, 0);
    const float reference = ds.QuotaMassima;
    for (std::int32_t g = 1; g <= e; ++g)
    {
        const std::int16_t col = Whole16(in.Number());
        ds.NodoElettrodi = Whole16(in.Number());
        in.EndList();
        nodeColumns[static_cast<std::size_t>(g)] = col;
        // Finds the key row with the electrode's node row. The search does not stop at the first
        // hit, so the last matching row counts; with no match ke stays 0, the unused row.
        std::int16_t ke = 0;
        for (std::int32_t r = 1; r <= rows; ++r)
        {
            if (ds.StratiFMesh.At(r) == ds.NodoElettrodi)
            {
                ke = r;
            }
        }
        setUp.Ke = ke;
        // The search begins at key column g, because g - 1 electrodes come before this one. A
        // remote electrode listed last but lying at the left edge is not found here; its position
        // is not needed, since the remotes are taken off the count below.
        for (std::int32_t c = g; c <= columns; ++c)
        {
            NodoFMesh& node = ds.NodiFMesh.At(ke, c);
            if (node.Colonna != col)
            {
                continue;
            }
            node.Elettrodo = static_cast<std::int16_t>(g);
            DatiElettrodo& el = ds.Elettrodi.At(g);
            el.Numero = static_cast<std::int16_t>(g);
            el.X = node.X;
            const float topZ = ds.NodiFMesh.At(rows - 2, c).Z;
            const float bottomZ = ds.NodiFMesh.At(rows - 1, c).Z;
            // Electrodes on the surface row have node depths measured down from the reference
            // elevation: reference 120 and node Z 3.5 give 116.5. For electrodes on another row
            // the depths are just negated, and ZTerreno comes from the surface row above or below
            // them.
            if (ke == rows - 2)
            {
                el.Z = reference - node.Z;
                el.ZTerreno = el.Z;
                el.ZB = reference - bottomZ;
            }
            else
            {
                el.Z = -node.Z;
                el.ZTerreno = -topZ;
                el.ZB = -bottomZ;
            }
            el.InForo = 0;
            el.NodoElettrodo = ds.NodoElettrodi;
            el.NodoTopografia = ds.NodoTopografiaZ;
            el.Mark = 1;
        }
    }
    // Remote electrodes are listed last and show up as a break in the step between node columns;
    // comparing three steps takes at least four electrodes.
    if (e >= 4)
    {
        const auto at = [&](std::int32_t g) { return nodeColumns[static_cast<std::size_t>(g)]; };
        const std::int32_t a = at(e - 3);
        const std::int32_t b = at(e - 2);
        const std::int32_t c = at(e - 1);
        const std::int32_t d = at(e);
        // Two remotes: node columns 97, 101, 5, 170 have steps 4 and 96, so the last two are taken
        // off. With 26 listed, e becomes 24; column 5 is not above 24, so it is the left remote,
        // and the right one is counted from the last real electrode: 170 - 101 + 1 = 70.
        if (std::abs(c - b) != std::abs(b - a))
        {
            ds.DueRemoti = 1;
            e -= 2;
            if (c <= e)
            {
                ds.NodoRemotoSinistro = static_cast<std::int16_t>(c);
                ds.NodoRemotoDestro = static_cast<std::int16_t>(d - b + 1);
            }
            else
            {
                ds.NodoRemotoDestro = static_cast<std::int16_t>(c - b + 1);
                ds.NodoRemotoSinistro = static_cast<std::int16_t>(d);
            }
        }
        else if (std::abs(d - c) != std::abs(c - b))
        {
            ds.UnRemoto = 1;
            e -= 1;
            if (d <= e)
            {
                ds.NodoRemotoSinistro = static_cast<std::int16_t>(d);
            }
            else
            {
                ds.NodoRemotoDestro = static_cast<std::int16_t>(d - c + 1);
            }
        }
    }

    in.Lines(ip ? 4 : 3);
    const std::string blockX(TrimSpaces(in.Line()));
    for (int k = 1; k <= 7; ++k)
    {
        setUp.BloccoX[static_cast<std::size_t>(k)] = Whole16(CampoNumerico(blockX, "", k));
    }
    // The modelled block reaches one spacing beyond the electrodes it belongs to, so its limits
    // are drawn in by CelleXPasso: limits 11 and 111 with 4 cells give nodes 15 and 107.
    ds.ModFNX = AddInt16(ds.CelleXPasso, setUp.BloccoX[2]);
    ds.ModTNX = SubInt16(setUp.BloccoX[3], ds.CelleXPasso);
    ds.NumNodiXInversione = setUp.BloccoX[4];
    // Looks up which electrodes stand on those two nodes. It relies on the electrode numbers
    // written into the key nodes above; when no node matches, the field keeps its value.
    for (std::int32_t c = 1; c <= columns; ++c)
    {
        const NodoFMesh& node = ds.NodiFMesh.At(setUp.Ke, c);
        if (node.Colonna == ds.ModFNX)
        {
            ds.ElettrodoInizialeCTL = node.Elettrodo;
        }
        if (node.Colonna == ds.ModTNX)
        {
            ds.ElettrodoFinaleCTL = node.Elettrodo;
        }
    }
    const std::string blockZ(TrimSpaces(in.Line()));
    // The Z limits are taken only from a line of exactly seven fields; otherwise ModFNZ and ModTNZ
    // stay as they were.
    if (ContaCampi(blockZ, "") == 7)
    {
        for (int k = 1; k <= 7; ++k)
        {
            setUp.BloccoZ[static_cast<std::size_t>(k)] = Whole16(CampoNumerico(blockZ, "", k));
        }
        ds.ModFNZ = setUp.BloccoZ[2];
        ds.ModTNZ = setUp.BloccoZ[3];
    }
    // The inversion mesh's blocks, as the writer writes them again.
    ds.NumBloccoIMeshX = 7;
    ds.NumBloccoIMeshZ = 7;
    for (int k = 1; k <= 7; ++k)
    {
        ds.BloccoIMeshX.At(k) = setUp.BloccoX[static_cast<std::size_t>(k)];
        ds.BloccoIMeshZ.At(k) = setUp.BloccoZ[static_cast<std::size_t>(k)];
    }

    // Files with chargeability have one more line here as well. The error coefficient is the
    // second number of its line, and the one for chargeability the second of the next.
    in.Lines(ip ? 5 : 4);
    (void)in.Line();
    (void)in.Number();
    ds.CoefficienteErrore = ToSingle(in.Number());
    if (ip)
    {
        in.EndList();
        (void)in.Number();
        ds.CoefficienteErroreIP = ToSingle(in.Number());
    }
    in.EndList();
    (void)in.Line();
    // The column line is kept as text, and one more line is skipped after it. ReadInto depends on
    // this distance: it finds the column line two lines before the first data line.
    ds.RigaColonneCTL = std::string(TrimSpaces(in.Line()));
    (void)in.Line();
    // The count is returned without the remote electrodes, so data lines that name one hold a
    // number above it.
    return e;
}

// The append path: the file's electrodes from the top two key rows, read by line number up
// to the column line. Returns the file's electrodes 1..E.
FileElectrodes ReadAppendHead(const std::vector<std::string_view>& lines, std::size_t& next,
                              const std::string& file)
{
    float reference = 0.0f;
    std::int32_t n = 0;
    // Slot 0 is a filler, so that electrode numbers serve directly as indices.
    FileElectrodes electrodes(1);
    std::size_t i = 0;
    for (; i < lines.size(); ++i)
    {
        const std::string_view line = TrimSpaces(lines[i]);
        const std::size_t number = i + 1;
        // The reference elevation is taken from a title of exactly six fields; otherwise it stays
        // 0 and the elevations are the negated depths.
        if (number == 2 && ContaCampi(line, "") == 6)
        {
            reference = ToSingle(CampoNumerico(line, "", 2));
        }
        else if (number == 7)
        {
            // Four more than the electrode limit, for the two edge columns on either side.
            n = Count(LeadingNumber(line), kMaxElettrodi + 4.0, "key columns", file);
        }
        else if (number == 12 || number == 13)
        {
            std::vector<std::string_view> pairs;
            // Cuts the line at blanks into "x,z" pairs; several blanks in a row give no empty
            // pair.
            for (std::size_t pos = 0; pos <= line.size();)
            {
                const std::size_t end = std::min(line.find(' ', pos), line.size());
                if (end > pos)
                {
                    pairs.push_back(line.substr(pos, end - pos));
                }
                pos = end + 1;
            }
            for (std::int32_t k = 3, m = 1; k <= n - 2; ++k, ++m)
            {
                if (static_cast<std::size_t>(k) > pairs.size())
                {
                    Raise(ErrorKind::InputPastEndOfFile, "short key-node line", file);
                }
                const std::string_view pair = pairs[static_cast<std::size_t>(k - 1)];
                const std::size_t comma = pair.find(',');
                const double z =
                    comma == std::string_view::npos ? 0.0 : LeadingNumber(pair.substr(comma + 1));
                if (number == 12)
                {
                    electrodes.resize(static_cast<std::size_t>(m) + 1);
                    DatiElettrodo& el = electrodes[static_cast<std::size_t>(m)];
                    el.X = LeadingNumber(pair.substr(0, comma));
                    el.Z = ToSingle(reference - z);
                    el.ZTerreno = el.Z;
                }
                else if (static_cast<std::size_t>(m) < electrodes.size())
                {
                    electrodes[static_cast<std::size_t>(m)].ZB = ToSingle(reference - z);
                }
            }
        }
        // The column line is known by its first three numbers, wherever it comes after the head.
        if (StartsWith(line, "2 3 4"))
        {
            break;
        }
    }
    // At least one line must follow the column line. The data then start two lines after it, the
    // same distance as on the path through ReadSetUp; that index may equal the number of lines,
    // meaning no data.
    if (i + 1 >= lines.size())
    {
        Raise(ErrorKind::InputPastEndOfFile, "no column line", file);
    }
    next = i + 2;
    return electrodes;
}

// Loads ds.FileDati into ds, adding offset to the file's electrode numbers and putting its first
// electrode at x0. The data set changes step by step and a raise leaves it half filled, which is
// why CaricaDaCTL passes a copy.
void ReadInto(DataSet& ds, std::int16_t offset, float x0)
{
    const std::string& file = ds.FileDati;
    const std::string text = ReadTextFile(file);
    const std::vector<std::string_view> lines = SplitFileLineViews(text);
    // Measurements already present make this an append; offset alone does not, and an append may
    // have offset 0.
    const bool append = ds.NumMisure >= 1;
    SetUp setUp;
    FileElectrodes fileElectrodes;
    std::size_t first = 0;
    if (!append)
    {
        CtlInput in(text, file);
        const std::int32_t e = ReadSetUp(ds, in, lines.size(), text.size(), file, setUp);
        first = in.NextLineIndex();
        // Copies slot 0 too, so that fileElectrodes is indexed by electrode number on both paths.
        // The copy is needed because ds.Elettrodi is resized and laid out anew below.
        for (std::int32_t g = 0; g <= e; ++g)
        {
            fileElectrodes.push_back(ds.Elettrodi.At(g));
        }
    }
    else
    {
        fileElectrodes = ReadAppendHead(lines, first, file);
    }
    const std::int32_t e = static_cast<std::int32_t>(fileElectrodes.size()) - 1;
    // A column line of twelve positions: the data lines hold their own errors, the value's
    // in field 11 and the chargeability's in field 13 (chargeability 12, potential 14).
    // A file that ends on its column line has no line after it.
    const bool ownErrors = first >= 2 && first - 2 < lines.size() &&
                           ContaCampi(TrimSpaces(lines[first - 2]), "") >= 12;
    // With their own errors the lines carry the current in field 14 instead of 12, so two more
    // fields must be there.
    const int needed = ownErrors ? kDataFields + 2 : kDataFields;

    // Each data line is split into its fields and each field read once: the numbers of all
    // lines in one list, and for each line where its numbers begin and how many it holds.
    struct DataLine
    {
        std::size_t first = 0;
        std::int16_t held = 0;
    };
    std::vector<double> fields;
    std::vector<DataLine> data;
    if (first < lines.size())
    {
        fields.reserve((lines.size() - first) * static_cast<std::size_t>(kKeptFields));
        data.reserve(lines.size() - first);
    }
    for (std::size_t i = first; i < lines.size(); ++i)
    {
        // The data end at a line of words, or at an empty line that no data line follows;
        // after an empty line a data line is refused: which set the file means is unclear.
        const DataLineKind kind = KindOfDataLine(lines[i]);
        if (kind == DataLineKind::Words)
        {
            break;
        }
        if (kind == DataLineKind::Empty)
        {
            // Looks through the whole rest of the file: trailing text after the empty line is
            // fine, but a further data line would otherwise be dropped without notice.
            for (std::size_t k = i + 1; k < lines.size(); ++k)
            {
                if (KindOfDataLine(lines[k]) == DataLineKind::Datum)
                {
                    Raise(ErrorKind::InvalidArgument,
                          "line " + std::to_string(k + 1) + ": a data line after the empty line " +
                              std::to_string(i + 1) + ", which ends the data",
                          file);
                }
            }
            break;
        }
        const std::string_view line = TrimSpaces(lines[i]);
        // Every field must be one number, those not read too: a separator the line does not
        // take, a blank of another kind or a cut number would put the fields out of step or
        // read as 0. Only the fields read are kept, however many the line holds.
        const std::size_t begin = fields.size();
        std::int64_t held = 0;
        // An empty field is refused when another follows it; the last is a separator that
        // ends the line.
        std::int64_t empty = 0;
        const auto check = [&](std::string_view field, std::int64_t k)
        {
            // Electrode positions are 16-bit, the values single precision.
            const double largest = k >= 2 && k <= 9 ? 32767.0 : std::numeric_limits<float>::max();
            double value = 0.0;
            const std::string problem = DataFieldProblem(field, largest, value);
            if (!problem.empty())
            {
                Raise(ErrorKind::InvalidArgument,
                      "line " + std::to_string(i + 1) + ", field " + std::to_string(k) + " " +
                          problem,
                      file);
            }
            return value;
        };
        ForEachField(line,
                     [&](std::string_view field)
                     {
                         // An empty field was seen earlier and another has now followed, so it was
                         // a gap and not a closing separator; it is reported under its own
                         // position.
                         if (empty != 0)
                         {
                             check({}, empty);
                         }
                         ++held;
                         if (field.empty())
                         {
                             empty = held;
                         }
                         const double value = field.empty() ? 0.0 : check(field, held);
                         if (held <= kKeptFields)
                         {
                             fields.push_back(value);
                         }
                     });
        // Takes a closing separator back out: twelve values and a final separator come as 13
        // fields, the last one empty, and leave 12. The placeholder 0 is removed only if it was
        // stored, that is up to field 14.
        if (empty != 0)
        {
            if (held <= kKeptFields)
            {
                fields.pop_back();
            }
            --held;
        }
        // Up to the last field read (12, or 14 with own errors): a line cut short would read
        // as zeros.
        if (held < needed)
        {
            Raise(ErrorKind::InputPastEndOfFile,
                  "line " + std::to_string(i + 1) + " holds " + std::to_string(held) + " fields, " +
                      std::to_string(needed) + " needed",
                  file);
        }
        data.push_back(
            {begin, static_cast<std::int16_t>(std::min<std::int64_t>(held, kKeptFields))});
    }
    const std::int32_t count = static_cast<std::int32_t>(data.size());
    const std::int32_t before = ds.NumMisure;
    ds.ResizeMeasurements(AddInt32(before, count), Contents::Keep);

    // A spacing that is already set is kept, so an append does not change it. Otherwise it is the
    // mean distance along the slope between neighbours, rounded to hundredths: 3 across and 4 up
    // count as 5.
    if (ds.PassoMedio == 0.0f)
    {
        double sum = 0.0;
        for (std::int32_t i = 1; i <= e - 1; ++i)
        {
            const DatiElettrodo& a = fileElectrodes[static_cast<std::size_t>(i)];
            const DatiElettrodo& b = fileElectrodes[static_cast<std::size_t>(i) + 1];
            sum += std::sqrt(std::pow(static_cast<double>(b.Z) - a.Z, 2) + std::pow(b.X - a.X, 2));
        }
        ds.PassoMedio = RoundToHundredths(ToSingle(Divide(sum, e - 1.0)));
        ds.PassoOriginale = ds.PassoMedio;
    }

    const bool ip = ds.DatiIP == 1;
    // The range starts inside out, lo at the highest possible number and hi at 1, and is widened
    // by each electrode that a data line uses.
    std::int32_t lo = static_cast<std::int32_t>(offset) + e;
    std::int32_t hi = 1;
    for (std::int32_t d = 1; d <= count; ++d)
    {
        const DataLine& line = data[static_cast<std::size_t>(d - 1)];
        const auto field = [&](int n)
        { return n <= line.held ? fields[line.first + static_cast<std::size_t>(n - 1)] : 0.0; };
        DatiQuadripolo& q = ds.Quadripoli.At(before + d);
        DatiMisura& m = ds.Misure.At(before + d);
        q = DatiQuadripolo{};
        m = DatiMisura{};
        q.Numero = before + d;
        m.Numero = before + d;
        // The four electrodes stand in fields 3, 5, 7 and 9, in the order M, N, A, B. A number
        // above e belongs to a remote electrode and becomes 0.
        std::int16_t* numbers[] = {&q.M, &q.N, &q.A, &q.B};
        for (int k = 0; k < 4; ++k)
        {
            std::int16_t n = Whole16(field(3 + 2 * k));
            if (n > e)
            {
                n = 0;
            }
            *numbers[k] = n;
        }
        m.Rho = ToSingle(field(10));
        if (ownErrors)
        {
            m.V = ToSingle(field(12));
            m.I = ToSingle(field(14));
        }
        else
        {
            m.V = ToSingle(field(11));
            m.I = ToSingle(field(12));
            if (line.held > 12)
            {
                m.Q = ToSingle(field(13));
            }
        }
        // Worked out while the numbers are still those of the file; the offset is added further
        // down.
        q.K = Kappa(q.A, q.B, q.M, q.N, ds.PassoMedio);
        if (ip)
        {
            if (m.Rho == 0.0f)
            {
                m.M = 0.0f;
                m.V = 0.0f;
                m.I = 1.0f;
            }
            else
            {
                m.M = ToSingle(m.V * 100.0 / m.Rho);
                m.V = m.I;
                m.I = ToSingle(static_cast<double>(m.V) / m.Rho);
            }
        }
        for (std::int16_t* n : numbers)
        {
            // A remote electrode stays 0: adding the offset would make it a real one, and it must
            // not widen the range either.
            if (*n > 0)
            {
                *n = AddInt16(*n, offset);
                lo = std::min<std::int32_t>(lo, *n);
                hi = std::max<std::int32_t>(hi, *n);
            }
        }
    }

    // Kept from before the update, because the steps below tell electrodes that were there already
    // from new ones by it.
    const std::int16_t oldLast = ds.UltimoElettrodo;
    if (ds.PrimoElettrodo == 0)
    {
        ds.PrimoElettrodo = 1;
    }
    ds.PrimoElettrodo = static_cast<std::int16_t>(std::min<std::int32_t>(ds.PrimoElettrodo, lo));
    ds.UltimoElettrodo =
        static_cast<std::int16_t>(oldLast >= 1 ? std::max<std::int32_t>(oldLast, hi) : hi);
    ds.ResizeElectrodes(hi, Contents::Keep);
    const auto fileElectrode = [&](std::int32_t k) -> const DatiElettrodo&
    {
        if (k < 1 || k > e)
        {
            Raise(ErrorKind::SubscriptOutOfRange, "electrode beyond the file's", file);
        }
        return fileElectrodes[static_cast<std::size_t>(k)];
    };
    // Levels an appended file to the data set by the mean difference in elevation over the
    // electrodes they share: differences of 1.0, 1.2 and 0.8 give a shift of 1.0. When none is
    // shared, the file's first electrode is put level with the old last one.
    double shift = 0.0;
    if (offset > 0)
    {
        double sum = 0.0;
        std::int32_t shared = 0;
        for (std::int32_t i = offset + 1; i <= oldLast; ++i)
        {
            if (i - offset <= e && i <= ds.Elettrodi.Upper())
            {
                sum += static_cast<double>(ds.Elettrodi.At(i).Z) - fileElectrode(i - offset).Z;
                ++shared;
            }
        }
        shift = shared > 0 ? sum / shared
                           : static_cast<double>(ds.Elettrodi.At(oldLast).Z) - fileElectrode(1).Z;
    }
    const std::int16_t inForo = ds.Elettrodi.At(ds.PrimoElettrodo).InForo;
    for (std::int32_t i = lo; i <= hi; ++i)
    {
        DatiElettrodo& el = ds.Elettrodi.At(i);
        const bool beyond = i > oldLast;
        // Electrodes up to the offset belong to the earlier data alone. Existing ones with a
        // negative InForo also keep their place.
        if (i <= offset || (el.InForo < 0 && !beyond))
        {
            continue;
        }
        // Positions are laid out by the spacing, not taken from the file: with spacing 2, offset
        // 24 and x0 = 48, electrode 25 lies at 48 and electrode 26 at 50. Electrodes that existed
        // before change in X only; new ones get all their fields.
        el.X = ds.PassoOriginale * (i - offset - 1.0) + x0;
        if (beyond)
        {
            const DatiElettrodo& f = fileElectrode(i - offset);
            el.Numero = static_cast<std::int16_t>(i);
            el.Z = ToSingle(shift + f.Z);
            el.ZB = ToSingle(shift + f.ZB);
            el.ZTerreno = ToSingle(shift + f.ZTerreno);
            el.InForo = inForo;
            el.NodoElettrodo = ds.NodoElettrodi;
            el.NodoTopografia = ds.NodoTopografiaZ;
            el.Mark = 1;
        }
        ds.ElettrodiRilievo.At(i) = el;
    }
    if (offset > 0)
    {
        ds.ElettrodoFinaleCTL = AddInt16(ds.ElettrodoFinaleCTL, offset);
    }
    ds.NumElettrodi = SubInt16(AddInt16(ds.UltimoElettrodo, 1), ds.PrimoElettrodo);
    ds.NumMisure = AddInt32(before, count);

    Array1<float>& limiti = ds.LimitiDati;
    float xMin = ToSingle(ds.Elettrodi.At(1).X);
    float xMax = xMin;
    float zMin = ds.Elettrodi.At(1).Z;
    float zMax = zMin;
    for (std::int32_t i = ds.PrimoElettrodo; i <= ds.UltimoElettrodo; ++i)
    {
        const DatiElettrodo& el = ds.Elettrodi.At(i);
        xMin = std::min(xMin, ToSingle(el.X));
        xMax = std::max(xMax, ToSingle(el.X));
        zMin = std::min(zMin, el.Z);
        zMax = std::max(zMax, el.Z);
    }
    limiti.At(7) = xMin;
    limiti.At(8) = xMax;
    limiti.At(9) = zMin;
    limiti.At(10) = zMax;
    limiti.At(6) = ds.PassoMedio;
    // The step is a multiple of 10, near a twentieth of the line's length: a length of 480 gives
    // 2.4, rounded to 2, so 20. A length of 80 gives 0.4 and rounds to 0, and twice the mean
    // spacing is used instead.
    const double step = 10.0 * RoundHalfEven((limiti.At(8) - limiti.At(7)) / 200.0);
    limiti.At(5) = step > 0.0 ? ToSingle(step) : 2.0f * ds.PassoMedio;
    limiti.At(4) = 2.0f * ds.PassoMedio;
    limiti.At(1) = limiti.At(5);
    limiti.At(0) = limiti.At(4);
    ds.AStBarPanel.At(1) = "Elec. " + TrimmedText(ds.NumElettrodi);
    ds.AStBarPanel.At(2) = "QP. " + TrimmedText(ds.NumMisure);
    ds.AStBarPanel.At(3) = "Step. " + FormatPattern(ds.PassoMedio, "##0.0#");
    ds.AStBarPanel.At(4) = "Er. C. " + FormatPattern(ds.CoefficienteErrore, "##0.0###");
    ds.DatiSuperficie = true;
    ds.QuotaFondoImpostata = true;

    // An append stops here: the mesh and panel state come from the head of the file, which
    // ReadAppendHead does not read in full, and setUp is empty.
    if (append)
    {
        return;
    }
    // The panel state that made the file. The mesh extends from the first electrode to the
    // left edge key node, and from the last electrode's key node to the right edge.
    const std::int16_t columns = ds.NumColonneFMesh;
    const std::int16_t rows = ds.NumStratiFMesh;
    ds.EstensioneBkgSinistra = -ds.NodiFMesh.At(1, 1).X;
    float lastElectrodeX = ds.NodiFMesh.At(1, 1).X;
    for (std::int32_t c = 1; c <= columns; ++c)
    {
        if (ds.NodiFMesh.At(1, c).Elettrodo == e)
        {
            lastElectrodeX = ds.NodiFMesh.At(1, c).X;
        }
    }
    ds.EstensioneBkgDestra = ds.NodiFMesh.At(1, columns).X - lastElectrodeX;
    // Counts the cells outside the electrodes from the block limits: with 4 cells per spacing,
    // limits 1 and 11 give 4 - 1 + 11 = 14 on the left, and 111 and 121 give 121 - 111 + 4 = 14 on
    // the right.
    ds.CelleBkgSinistra = AddInt16(SubInt16(ds.CelleXPasso, setUp.BloccoX[1]), setUp.BloccoX[2]);
    ds.CelleBkgDestra = AddInt16(SubInt16(setUp.BloccoX[4], setUp.BloccoX[3]), ds.CelleXPasso);
    ds.CelleZPrimoPiano = SubInt16(ds.StratiFMesh.At(rows - 1), ds.StratiFMesh.At(rows - 2));
    ds.CelleZBkg = SubInt16(ds.StratiFMesh.At(rows), ds.StratiFMesh.At(rows - 1));
    const DatiElettrodo& loElectrode = ds.Elettrodi.At(lo);
    // The depth at the lowest electrode used stands for the whole section; divided by the cells
    // between surface and base it gives the cell height.
    ds.ProfonditaEsplorazione = std::fabs(loElectrode.ZB - loElectrode.Z);
    ds.AltezzaCelleZ = ToSingle(Divide(ds.ProfonditaEsplorazione, ds.CelleZPrimoPiano));
    if (ds.NumColonne == 0)
    {
        // A new data set takes its columns from the block line, less one spacing at each side.
        // Otherwise they follow from the electrodes: 24 electrodes with 4 cells give 23 * 4 = 92.
        ds.NumColonne = SubInt16(setUp.BloccoX[6], MulInt16(2, ds.CelleXPasso));
    }
    else
    {
        ds.NumColonne = MulInt16(SubInt16(ds.UltimoElettrodo, ds.PrimoElettrodo), ds.CelleXPasso);
    }
    // Sides without a remote electrode still get a default node, 2 on the left and CelleBkgDestra
    // on the right, because both are used for the positions below.
    if (ds.DueRemoti == 0 && ds.UnRemoto == 0)
    {
        ds.NodoRemotoSinistro = 2;
        ds.NodoRemotoDestro = ds.CelleBkgDestra;
        ds.RemotoSinistro = false;
        ds.RemotoDestro = false;
    }
    else if (ds.UnRemoto == 1 && ds.DueRemoti == 0)
    {
        // ReadSetUp sets the node of one side only, so a left node below 1 means that the single
        // remote lies on the right.
        if (ds.NodoRemotoSinistro < 1)
        {
            ds.NodoRemotoSinistro = 2;
            ds.RemotoSinistro = false;
            ds.RemotoDestro = true;
        }
        else
        {
            ds.NodoRemotoDestro = ds.CelleBkgDestra;
            ds.RemotoSinistro = true;
            ds.RemotoDestro = false;
        }
    }
    else if (ds.DueRemoti == 1 && ds.UnRemoto == 0)
    {
        ds.RemotoSinistro = true;
        ds.RemotoDestro = true;
    }
    const float cell = ToSingle(Divide(ds.PassoMedio, ds.CelleXPasso));
    // The spacing next to the electrodes is taken off both the cell count and the extension before
    // the call and added again afterwards, so PosizioneRemoto deals just with the part beyond it.
    // The right side does the same.
    ds.PosRemotoSinistro = PosizioneRemoto(SubInt16(ds.CelleBkgSinistra, ds.NodoRemotoSinistro),
                                           SubInt16(ds.CelleBkgSinistra, ds.CelleXPasso),
                                           ds.EstensioneBkgSinistra - ds.PassoMedio, cell) +
                           ds.PassoMedio;
    ds.PosRemotoDestro = PosizioneRemoto(SubInt16(SubInt16(ds.NodoRemotoDestro, ds.CelleXPasso), 1),
                                         SubInt16(ds.CelleBkgDestra, ds.CelleXPasso),
                                         ds.EstensioneBkgDestra - ds.PassoMedio, cell) +
                         ds.PassoMedio;
    ds.PannelloImpostato = true;
    ds.IMeshCreata = true;
    ds.GrigliaDaFile = true;
}

// The distance of electrode g of a control file read as a data set from its first electrode,
// as the file's key node of that electrode gives it: the electrodes of the data set read are
// laid out by their spacing.
double FileElectrodeX(const DataSet& read, std::int32_t g)
{
    for (std::ptrdiff_t r = read.NodiFMesh.Lower(0); r <= read.NodiFMesh.Upper(0); ++r)
    {
        for (std::ptrdiff_t c = read.NodiFMesh.Lower(1); c <= read.NodiFMesh.Upper(1); ++c)
        {
            if (read.NodiFMesh.At(r, c).Elettrodo == g)
            {
                return read.NodiFMesh.At(r, c).X;
            }
        }
    }
    // Reached when no key node carries the number g; the laid-out position is then the best there
    // is.
    return read.Elettrodi.At(g).X;
}

} // namespace

LoadResult CaricaDaCTL(DataSet& ds, std::int16_t offset, float x0)
{
    // All changes go to a copy, so a file that fails halfway does not leave ds with part of its
    // contents. RuntimeError is the kind of failure turned into a result here; others pass on to
    // the caller.
    DataSet work = ds;
    try
    {
        ReadInto(work, offset, x0);
    }
    catch (const RuntimeError& e)
    {
        return LoadFailed(ds, e);
    }
    ds = std::move(work);
    ds.InfoSBPanel1 = ds.FileDati + " Loaded";
    return {};
}

LoadResult CaricaCTLDataSet(DataSet& ds, Prompts& /*prompts*/)
{
    return CaricaDaCTL(ds, 0, 0.0f);
}

LoadResult CaricaDaCTLAccodato(DataSet& ds, Prompts& /*prompts*/, const ReadOptions& options)
{
    return CaricaDaCTL(ds, options.RollAlongCount, options.RollDistance);
}

void RegistraCaricatoreCTL()
{
    // The first call ties the reader to the name CTL; the second registers the append reader under
    // the words with which the first line of a control file begins, the same that
    // ControlFileMadeFrom looks for.
    RegistraCaricatore("CTL", &CaricaCTLDataSet);
    RegistraLettoreAccodamento("FILE ", &CaricaDaCTLAccodato);
}

// Takes the mesh and panel state from the data set's own control file without touching its
// measurements. Returns an empty text on success, otherwise the reason; the checks all come before
// the first change to ds.
std::string MeshFromControlFile(DataSet& ds)
{
    const std::string file = ds.CartellaDati + ds.RadiceFile + ".CTL";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
    {
        return "no control file " + file;
    }
    DataSet read(ds.ScalaAttiva);
    read.FileDati = file;
    if (CaricaDaCTL(read, 0, 0.0f).Status != LoadStatus::Loaded)
    {
        return read.InfoSBPanel1;
    }
    // The file's electrodes 1..n lie at distances from its first; the data set's run of n
    // electrodes at the same distances is the one the file was written for.
    const std::int32_t n = read.UltimoElettrodo;
    const auto matches = [&](std::int32_t offset)
    {
        const double x0 = ds.Elettrodi.At(offset + 1).X;
        for (std::int32_t g = 1; g <= n; ++g)
        {
            const double x = ds.Elettrodi.At(offset + g).X - x0;
            // Compares distances from the first electrode of each run, so a shifted origin does
            // not matter. The tolerance covers positions rounded to hundredths and grows a little
            // with distance: at 100 it is 0.0111.
            if (std::abs(x - FileElectrodeX(read, g)) > 0.011 + 1e-6 * std::abs(x))
            {
                return false;
            }
        }
        return true;
    };
    // Slides the file's n electrodes along the data set until they match. With electrodes 1 to 48
    // and n = 24, offsets 0 to 24 are tried; running past the last one is what the test below
    // reads as no match.
    std::int32_t offset = ds.PrimoElettrodo - 1;
    while (offset + n <= ds.UltimoElettrodo && !matches(offset))
    {
        ++offset;
    }
    if (n < 1 || offset < 0 || offset + n > ds.UltimoElettrodo)
    {
        return "the electrodes of " + file + " do not match the data set's";
    }
    // A control file whose block limits met no electrode gives 0 here, and the whole run is used.
    const std::int32_t first = read.ElettrodoInizialeCTL >= 1 ? read.ElettrodoInizialeCTL : 1;
    const std::int32_t last = read.ElettrodoFinaleCTL >= 1 ? read.ElettrodoFinaleCTL : n;
    CopyPanelState(ds, read);
    // The results were computed with this file's errors: panel 4 says which.
    ds.AStBarPanel.At(4) = TestoCoefficienteErrore(ds.CoefficienteErrore);
    // Set after CopyPanelState, and in the data set's own numbering: electrode 1 of the file is
    // electrode offset + 1 here.
    ds.ElettrodoInizialeCTL = ToInt16(static_cast<double>(first) + offset);
    ds.ElettrodoFinaleCTL = ToInt16(static_cast<double>(last) + offset);
    SetControlFileElectrodesTag(ds);
    for (std::int32_t g = 1; g <= n; ++g)
    {
        const DatiElettrodo& from = read.Elettrodi.At(g);
        DatiElettrodo& to = ds.Elettrodi.At(offset + g);
        // Keeps the data set's own elevation and takes over just the thickness of the section from
        // the file: with Z at 110 and a file that has 0 and -12, the base goes to 98.
        to.ZB = ToSingle(static_cast<double>(to.Z) - (static_cast<double>(from.Z) - from.ZB));
        to.NodoElettrodo = from.NodoElettrodo;
        to.NodoTopografia = from.NodoTopografia;
    }
    ds.QuotaFondoImpostata = true;
    return {};
}

// Gives the file name that follows FILE on the first line. The result is empty as an optional when
// the file cannot be read or starts otherwise, but an empty string when nothing follows the word;
// callers have to tell the two apart.
std::optional<std::string> ControlFileMadeFrom(const std::string& ctl)
{
    std::string first;
    try
    {
        const std::vector<std::string> lines = SplitFileLines(ReadTextFile(ctl));
        first = lines.empty() ? std::string() : lines.front();
    }
    catch (const RuntimeError&)
    {
        return std::nullopt;
    }
    if (first.rfind("FILE ", 0) != 0)
    {
        return std::nullopt;
    }
    return std::string(TrimSpaces(first.substr(5)));
}

bool SameDataFile(const std::string& named, const std::string& own)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (named == own)
    {
        return true;
    }
    // If the named file exists, the two must be the same file on disk, whatever the spelling of
    // the paths. If it is gone, the bare names are compared without regard to case, so data moved
    // to another folder still match.
    if (fs::exists(named, error))
    {
        return fs::equivalent(named, own, error) && !error;
    }
    return AsciiUpper(fs::path(named).filename().string()) ==
           AsciiUpper(fs::path(own).filename().string());
}

// Takes electrode positions and elevations from the control file, if it was made from this very
// data file. Returns true when something moved; false covers both a file that does not qualify and
// one that agrees already.
bool ElectrodesFromControlFile(DataSet& ds)
{
    const std::string file = ds.CartellaDati + ds.RadiceFile + ".CTL";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || ds.UltimoElettrodo < ds.PrimoElettrodo ||
        ds.PrimoElettrodo < 1)
    {
        return false;
    }
    DataSet read(ds.ScalaAttiva);
    read.FileDati = file;
    if (CaricaDaCTL(read, 0, 0.0f).Status != LoadStatus::Loaded)
    {
        return false;
    }
    // The first line names the data file the control file was made from.
    const std::optional<std::string> madeFrom = ControlFileMadeFrom(file);
    const bool same = madeFrom && !madeFrom->empty() && SameDataFile(*madeFrom, ds.FileDati);
    const std::int32_t n = ds.UltimoElettrodo - ds.PrimoElettrodo + 1;
    // Unlike MeshFromControlFile this does not search for a matching run: the positions are what
    // is being replaced, so the electrode counts must agree exactly.
    if (!same || read.UltimoElettrodo != n || read.PrimoElettrodo != 1)
    {
        return false;
    }
    const double x0 = ds.Elettrodi.At(ds.PrimoElettrodo).X;
    bool moved = false;
    for (std::int32_t g = 1; g <= n; ++g)
    {
        const DatiElettrodo& from = read.Elettrodi.At(g);
        DatiElettrodo& to = ds.Elettrodi.At(ds.PrimoElettrodo + g - 1);
        const double x = x0 + FileElectrodeX(read, g);
        // Compared before the assignments below overwrite the old values. The small tolerance
        // keeps rounding to single precision from counting as a move.
        moved = moved || std::abs(to.X - x) > 1e-4 || std::abs(to.Z - from.Z) > 1e-4f;
        to.X = x;
        to.Z = from.Z;
        to.ZTerreno = from.Z;
    }
    return moved;
}

// Reads a few settings back from the control file by line number. Failures are not caught here: a
// missing or short file raises to the caller, and the fields set up to then keep their new values.
void ControlloMemoria(DataSet& ds)
{
    const std::string file = ds.CartellaDati + ds.RadiceFile + ".CTL";
    const std::vector<std::string> lines = SplitFileLines(ReadTextFile(file));
    const auto line = [&](std::size_t number) -> const std::string&
    {
        if (number < 1 || number > lines.size())
        {
            Raise(ErrorKind::InputPastEndOfFile, "the file ends early", file);
        }
        return lines[number - 1];
    };
    ds.DimensioneGrigliaCTL = ToSingle(2.0 * LeadingNumber(line(18)));
    const std::int32_t type = ds.NumMisure >= 1 ? ds.Quadripoli.At(1).TipoArray : 0;
    const std::size_t last = static_cast<std::size_t>(2 * type + 34 + ds.NumElettrodi);
    const std::string& errors = line(last + 1);
    const std::size_t blank = errors.find(' ');
    if (blank != std::string::npos)
    {
        // Takes the text from the first blank on, without the line's last character: "1 0.05 "
        // gives 0.05. A line without a blank leaves the coefficient as it was.
        const std::size_t end = errors.size() >= 1 ? errors.size() - 1 : 0;
        ds.CoefficienteErrore =
            ToSingle(LeadingNumber(errors.substr(blank, end > blank ? end - blank : 0)));
    }
    ds.RigaColonneCTL = std::string(TrimSpaces(line(last + 3)));
}

} // namespace resivo
