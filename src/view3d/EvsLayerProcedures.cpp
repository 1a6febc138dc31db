/*
 * Runs the section list of the 3D view and fills the slice store behind it from open windows, a 3D
 * project or EVS node files. Each source ends in the same store, and list row k describes slice k
 * because row 0 is the header. The EVS loader reads its text twice: the first pass finds the
 * extents and whether Z is a depth, the second places the nodes in a new store that replaces the
 * old one. The list handlers then edit cells, copy a picked profile into a row, or switch a slice
 * on and off and call the drawing hooks.
 */
#include "view3d/EvsLayerProcedures.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace resivo
{

namespace
{

// Filter numbers of the program's file-type list.
constexpr std::int16_t kFiltroEVS = 7;
constexpr std::int16_t kFiltroProgetto3D = 9;

// Column 8 copies the picked line into the row; column 9 shows or hides the slice.
constexpr int kColonnaProfilo = 8;
constexpr int kColonnaMostra = 9;
// These texts are the state itself, not just its display: the double click compares the cell with
// kMostrata to decide which mark comes next.
const std::string kMostrata = "[o]";
const std::string kNascosta = "[  ]";

// Largest node count (columns times rows) of an EVS file.
constexpr std::int64_t kMassimoNodi = std::int64_t{1} << 24;

// The corner table of the scene box: for corners 1..8, the neighbours along X, Y and Z and
// the opposite corner.
constexpr std::int16_t kConnessioni[8][4] = {
    {4, 2, 5, 7}, {3, 1, 6, 8}, {2, 4, 7, 5}, {1, 3, 8, 6},
    {8, 6, 1, 3}, {7, 5, 2, 4}, {6, 8, 3, 1}, {5, 7, 4, 2},
};

// Where the slices of a load come from. Form_Load reads it twice: to decide whether the windows
// are asked to write their data, and to choose the number patterns of the rows.
enum class Avvio
{
    Finestre,
    Progetto,
    Vuoto,
};

// The column and row of a node from its tag "A" & column & "B" & row. `p`, the place of the
// tag's last character that is not a digit, carries over from the previous line when the
// tag has none; a tag read with no such place at all cannot be read.
struct Indici
{
    std::int16_t I = 0;
    std::int16_t J = 0;
};

// Scans back from the end of the tag for the last character that is not a digit. For "A12B7" that
// is the B at place 4, so p becomes 4, the column text is "12B", whose leading number is 12, and
// the row text is "7". The caller owns p and must pass the same variable for the whole pass, since
// a tag made only of digits is split at the place found earlier.
Indici LeggiEtichetta(std::string_view tag, std::size_t& p)
{
    for (std::size_t k = tag.size(); k >= 1; --k)
    {
        const unsigned char c = static_cast<unsigned char>(tag[k - 1]);
        if (c < '0' || c > '9')
        {
            p = k;
            break;
        }
    }
    if (p < 1)
    {
        Raise(ErrorKind::InvalidArgument, "node tag \"" + std::string(tag) + "\" has no letter");
    }
    // Both cuts are guarded by the tag's length, because a p carried over from a longer tag can
    // lie past the end of this one; the row text is then empty.
    const std::string_view colonna = tag.size() > 1 ? tag.substr(1, p - 1) : std::string_view{};
    const std::string_view riga = p < tag.size() ? tag.substr(p) : std::string_view{};
    return {ToInt16(LeadingNumber(colonna)), ToInt16(LeadingNumber(riga))};
}

// The non-empty lines of the text, trimmed of blanks.
template <class Visit> void PerOgniNodo(std::string_view text, Visit&& visit)
{
    LineReader reader(text);
    std::string line;
    while (reader.Next(line))
    {
        const std::string_view trimmed = TrimSpaces(line);
        if (!trimmed.empty())
        {
            visit(trimmed);
        }
    }
}

SlicePoint ComePunto(const NodoSlice& n)
{
    return SlicePoint{n.X, n.Y, n.Z, n.V, 0};
}

NodoSlice ComeNodo(const SlicePoint& p)
{
    return NodoSlice{p.X, p.Y, p.Z, p.V};
}

using RigaGrid = std::array<std::string, kColonneGridFile>;

// A row of the section list from a slice's name and corners 1 to 3: X, Y, Z of the first two
// corners, the depth extent (corner 3 below corner 2), then the two command cells.
RigaGrid RigaSezione(const std::string& name, const NodoSlice& c1, const NodoSlice& c2,
                     const NodoSlice& c3, std::string_view pattern, std::string_view depthPattern)
{
    // The depth cell is a signed difference: with corner 2 at 120 and corner 3 at 95 it holds -25.
    return {name,
            FormatPattern(c1.X, pattern),
            FormatPattern(c1.Y, pattern),
            FormatPattern(c1.Z, pattern),
            FormatPattern(c2.X, pattern),
            FormatPattern(c2.Y, pattern),
            FormatPattern(c2.Z, pattern),
            FormatPattern(c3.Z - c2.Z, depthPattern),
            "<>",
            kMostrata};
}

} // namespace

// Works in two rounds over the windows: the first collects the slice count and extents that size
// the arrays, the second has the data written into them. The project dialog opens only when the
// first round leaves no slice. The single try block means that a failing step skips all the later
// ones, including the filling of the rows.
void EvsLayerProcedures::Form_Load(const std::vector<Aggiornamento3D*>& windows)
{
    SectionListModel& grid = state_.GridFile;
    try
    {
        if (hooks_.ImpostaScalaColori)
        {
            hooks_.ImpostaScalaColori();
        }
        state_.NordVisibile = false;
        if (hooks_.StatoIniziale)
        {
            hooks_.StatoIniziale();
        }

        for (Aggiornamento3D* window : windows)
        {
            // Has to come before the test of NumSlice below, since that count decides between the
            // windows and the project dialog.
            window->AggiornaParametri3D(store_);
        }

        Avvio avvio = Avvio::Finestre;
        progettoChiesto_ = store_.NumSlice < 1;
        if (store_.NumSlice < 1)
        {
            SaveOpen& dialog = context_.DialogoFile;
            dialog.SetDialogTitle("Load 3D File [3DG]");
            dialog.SetFilterN(kFiltroProgetto3D);
            dialog.FOpen();
            const std::string path = dialog.FileName();
            if (!path.empty())
            {
                if (hooks_.CaricaProject3D)
                {
                    hooks_.CaricaProject3D(path);
                }
                else
                {
                    state_.InfoSBPanel1 = "3D project files are not yet supported: " + path;
                }
                if (store_.NumSlice == 0)
                {
                    avvio = Avvio::Vuoto;
                    store_.VerticiSlice.Redim(0, 1, 0, 1);
                }
                else
                {
                    avvio = Avvio::Progetto;
                }
            }
        }
        else
        {
            DimensionaStorePerFinestre(store_);
            state_.ColMinSlice.Redim(0, store_.NumSlice);
            state_.ColMaxSlice.Redim(0, store_.NumSlice);
        }

        // Cuts the list back to its header, so the resize for the slices has to follow it.
        IntestaLista();
        grid.Righe.resize(static_cast<std::size_t>(store_.NumSlice) + 1);

        if (hooks_.VistaIniziale)
        {
            hooks_.VistaIniziale();
        }

        if (avvio == Avvio::Finestre)
        {
            // The count from the first round has done its work in sizing the arrays. It restarts
            // at 0 so that after the loop it stands for the slices really written, which can be
            // fewer than announced.
            store_.NumSlice = 0;
            for (Aggiornamento3D* window : windows)
            {
                // A window that fails while it writes its slice offers none; the others
                // still do.
                const std::int16_t before = store_.NumSlice;
                try
                {
                    window->AggiornaDati3D(store_);
                }
                catch (const std::exception&)
                {
                    store_.NumSlice = before;
                }
            }
            // The list has a row for every slice written and for no other.
            grid.Righe.resize(static_cast<std::size_t>(store_.NumSlice) + 1);
        }

        DefinisciConnessioni();

        for (int k = 1; k <= store_.NumSlice; ++k)
        {
            RigaSlice(k, avvio == Avvio::Finestre);
        }
    }
    catch (const std::exception&)
    {
        // The load ends at its first failure; what the completed steps set stays.
    }
    // Set outside the try block, so slice 1 becomes the current one after a failed load too.
    state_.SliceCorrente = 1;
}

void EvsLayerProcedures::Form_Unload()
{
    Svuota(store_);
}

// Drops every slice row along with the old header, so callers must fill the rows again afterwards.
// Columns 8 and 9 are narrow because they hold only the command marks.
void EvsLayerProcedures::IntestaLista()
{
    SectionListModel& grid = state_.GridFile;
    grid.Righe.assign(1, {});
    grid.Larghezze.fill(950);
    grid.Larghezze[0] = 2000;
    grid.Larghezze[8] = 300;
    grid.Larghezze[9] = 300;
    grid.Allineamenti.fill(AllineamentoColonna::DestraCentro);
    grid.Allineamenti[0] = AllineamentoColonna::SinistraCentro;
    grid.Righe[0] = {"Set Name", "X1", "Y1", "Z1", "X2", "Y2", "Z2", "Z (depth)", "<>", "[o]"};
}

// Fills the whole row from the corners first, then overwrites the four plan cells from
// EstremiSlice; the Z and depth cells keep their values from the corners. The list grows when row
// k does not exist yet, which lets callers add rows one at a time after IntestaLista.
void EvsLayerProcedures::RigaSlice(int k, bool finestra)
{
    SectionListModel& grid = state_.GridFile;
    if (grid.Righe.size() <= static_cast<std::size_t>(k))
    {
        grid.Righe.resize(static_cast<std::size_t>(k) + 1);
    }
    // Taken only after the resize above, which could move the rows and leave an earlier reference
    // dangling.
    RigaGrid& row = grid.Righe.at(static_cast<std::size_t>(k));
    row = RigaSezione(store_.NomiSlice.At(k), store_.VerticiSlice.At(k, 1),
                      store_.VerticiSlice.At(k, 2), store_.VerticiSlice.At(k, 3), "#######0.0#",
                      finestra ? "#######0.##" : "#######0.0#");
    // A window's slice shows its survey line's ends in plan; a project's slice its corners in
    // plan as the file gives them (the store holds them in single precision).
    const EstremiProfilo& ends = store_.EstremiSlice.At(k);
    const char* const inPlan = finestra ? "#######0.00" : "#######0.0#";
    row[1] = FormatPattern(ends.X1, inPlan);
    row[2] = FormatPattern(ends.Y1, inPlan);
    row[4] = FormatPattern(ends.X2, inPlan);
    row[5] = FormatPattern(ends.Y2, inPlan);
}

// Repeats the project branch of Form_Load for a path that is already known, without asking the
// windows. The result is read from the slice count after the attempt, not from whether a step
// threw.
bool EvsLayerProcedures::CaricaProgetto3D(const std::string& path)
{
    try
    {
        Svuota(store_);
        if (hooks_.CaricaProject3D)
        {
            hooks_.CaricaProject3D(path);
        }
        if (store_.NumSlice == 0)
        {
            store_.VerticiSlice.Redim(0, 1, 0, 1);
        }
        IntestaLista();
        if (hooks_.VistaIniziale)
        {
            hooks_.VistaIniziale();
        }
        DefinisciConnessioni();
        for (int k = 1; k <= store_.NumSlice; ++k)
        {
            RigaSlice(k, false);
        }
    }
    catch (const std::exception&)
    {
        // As in the load step: what the completed steps set stays.
    }
    state_.SliceCorrente = 1;
    return store_.NumSlice > 0;
}

// Each window writes into a store of its own, and its slice is appended to the shared one only
// after it has passed the checks. A window that throws before the append therefore leaves the
// shared slices as they were. The result counts the slices appended, not the windows asked.
int EvsLayerProcedures::AggiungiFinestre(const std::vector<Aggiornamento3D*>& windows)
{
    int aggiunte = 0;
    for (Aggiornamento3D* window : windows)
    {
        try
        {
            SliceStore offerta;
            window->AggiornaParametri3D(offerta);
            if (offerta.NumSlice != 1)
            {
                continue;
            }
            DimensionaStorePerFinestre(offerta);
            // Back to 0 so that the test after AggiornaDati3D shows whether the window wrote its
            // slice; otherwise the 1 announced earlier would pass the test by itself.
            offerta.NumSlice = 0;
            window->AggiornaDati3D(offerta);
            if (offerta.NumSlice != 1)
            {
                continue;
            }
            // Slices are matched by name alone, so a window whose slice is already listed is
            // skipped even if its data has changed. Contains is asked first because the name array
            // may not reach index k.
            bool presente = false;
            for (int k = 1; k <= store_.NumSlice; ++k)
            {
                presente = presente || (store_.NomiSlice.Contains({k}) &&
                                        store_.NomiSlice.At(k) == offerta.NomiSlice.At(1));
            }
            if (presente)
            {
                continue;
            }
            // The append comes first, as the colour limits and the new row below are both
            // addressed through the store's NumSlice.
            AccodaSlice(store_, offerta, 1);
            state_.ColMinSlice.Redim(0, store_.NumSlice);
            state_.ColMaxSlice.Redim(0, store_.NumSlice);
            RigaSlice(store_.NumSlice, true);
            ++aggiunte;
        }
        catch (const std::exception&)
        {
            // A window that fails while it writes its slice offers none; the others still do.
        }
    }
    return aggiunte;
}

void EvsLayerProcedures::AggiungiSezione()
{
    SaveOpen& dialog = context_.DialogoFile;
    dialog.SetDialogTitle("Select Data File");
    dialog.SetFilterN(kFiltroEVS);
    dialog.FOpen();
    const std::string path = dialog.FileName();
    if (path.empty())
    {
        return;
    }
    (void)CaricaFileEVS(path);
}

// Field 3 is Z and field 6, when the line has that many, the ground level. A line with 5 in field
// 3 and 130 in field 6 gives Z 5 and Ground 130; a line of five fields leaves Ground empty, and
// the node is then judged by its column instead.
EvsDepthRule::Node EvsDepthRule::Read(std::string_view line)
{
    Node node{ToSingle(CampoNumerico(line, "", 3)), std::nullopt};
    if (ContaCampi(line, "") >= 6)
    {
        node.Ground = ToSingle(CampoNumerico(line, "", 6));
    }
    return node;
}

// Gathers the evidence for the depth decision, one node at a time. A node without ground level
// updates the topmost and bottommost rows seen in its column, whatever order the lines come in;
// for a repeated row the first node counts, as the comparisons are strict.
void EvsDepthRule::Add(const Node& node, int column, int row)
{
    if (!node.Ground)
    {
        auto [it, added] = columns_.try_emplace(column, Column{row, node.Z, row, node.Z});
        Column& c = it->second;
        if (row < c.TopRow)
        {
            c.TopRow = row;
            c.TopZ = node.Z;
        }
        if (row > c.BottomRow)
        {
            c.BottomRow = row;
            c.BottomZ = node.Z;
        }
        return;
    }
    // Nodes with a ground level only record on which side of it their Z has been seen. A Z equal
    // to the ground sets neither flag.
    above_ = above_ || node.Z > *node.Ground;
    below_ = below_ || node.Z < *node.Ground;
}

// Takes a vote among the columns by comparing the Z of the top and bottom rows. A column with Z 0
// in row 1 and Z 20 in row 5 votes for depths, one going from 0 to -20 votes against. A column
// with a single row or equal ends does not vote, and a tie means elevations.
bool EvsDepthRule::DepthsDownTheRows() const
{
    int down = 0;
    int up = 0;
    for (const auto& [column, c] : columns_)
    {
        down += c.BottomRow > c.TopRow && c.BottomZ > c.TopZ ? 1 : 0;
        up += c.BottomRow > c.TopRow && c.BottomZ < c.TopZ ? 1 : 0;
    }
    return down > up;
}

// Depends on the whole file, so every node must have gone through Add before the first call.
// Without a ground level a depth of 20 becomes -20. With ground 130, a depth written as 5 or as -5
// becomes 125, since the sign is dropped.
float EvsDepthRule::Elevation(const Node& node) const
{
    if (!node.Ground)
    {
        // Rows run down from the top: a Z that grows down them is a depth below 0.
        return DepthsDownTheRows() ? -std::abs(node.Z) : node.Z;
    }
    if (!Depths())
    {
        return node.Z;
    }
    return ToSingle(static_cast<double>(*node.Ground) - std::abs(static_cast<double>(node.Z)));
}

// Builds the enlarged store in `work` and moves it into place at the end, so a failure during
// reading or copying leaves the slices and the list as they were. The caller gets false and the
// message goes to InfoSBPanel1.
bool EvsLayerProcedures::CaricaFileEVS(const std::string& path)
{
    try
    {
        const std::string text = ReadTextFile(path);

        // First pass: the node count and the range of the columns and rows, both from 1.
        std::size_t p = 0;
        std::int64_t nodi = 0;
        // The ranges start at 1, not at the first node, so columns 3 to 8 still give 8 columns and
        // a node's own number serves as its index.
        int minI = 1;
        int maxI = 1;
        int minJ = 1;
        int maxJ = 1;
        EvsDepthRule depthRule;
        PerOgniNodo(text,
                    [&](std::string_view line)
                    {
                        ++nodi;
                        const Indici ij = LeggiEtichetta(CampoTesto(line, "", 5), p);
                        depthRule.Add(EvsDepthRule::Read(line), ij.I, ij.J);
                        minI = std::min<int>(minI, ij.I);
                        maxI = std::max<int>(maxI, ij.I);
                        minJ = std::min<int>(minJ, ij.J);
                        maxJ = std::max<int>(maxJ, ij.J);
                    });
        if (nodi == 0)
        {
            Raise(ErrorKind::InvalidArgument, "no node", path);
        }
        const int nI = maxI - minI + 1;
        const int nJ = maxJ - minJ + 1;
        // The sides must fit in 16 bits because the extents are stored as such, and the product
        // has its own limit: 4096 by 4096 is exactly 16777216 nodes and passes, 4096 by 4097 does
        // not.
        if (nI > INT16_MAX || nJ > INT16_MAX || static_cast<std::int64_t>(nI) * nJ > kMassimoNodi)
        {
            Raise(ErrorKind::Overflow,
                  std::to_string(nI) + " columns by " + std::to_string(nJ) + " rows", path);
        }

        // The earlier slices keep everything within the store's own extents: its outline
        // gives the column count, its values the rows and the columns held.
        const int n = store_.NumSlice;
        int colonneVecchie = 0;
        int righeVecchie = 0;
        int valoriVecchi = 0;
        int contornoVecchio = -1;
        if (n > 0)
        {
            contornoVecchio = static_cast<int>(store_.ContornoSlice.Upper(1));
            // Reverses the sizing of the outline, whose upper index is 2 * columns + 1: an upper
            // index of 21 gives (21 - 1) / 2 = 10 columns.
            colonneVecchie = std::max(0, (contornoVecchio - 1) / 2);
            righeVecchie = static_cast<int>(store_.ValoriSlice.Upper(1));
            valoriVecchi = static_cast<int>(store_.ValoriSlice.Upper(2));
        }
        // The shared extents only grow. With 10 columns in the store, a file of 14 raises them to
        // 14, while a file of 6 leaves them at 10.
        const std::int16_t numColonne3D = ToInt16(std::max(colonneVecchie, nI));
        const std::int16_t numRighe3D = ToInt16(std::max(righeVecchie, nJ));
        const int s = AddInt16(static_cast<std::int16_t>(n), 1);

        Array2<SlicePoint> copiaVertici(0, n, 0, 4);
        Array2<SlicePoint> copiaContorno(0, n, 0, contornoVecchio);
        for (int k = 1; k <= n; ++k)
        {
            for (int c = 0; c <= 4; ++c)
            {
                copiaVertici(k, c) = ComePunto(store_.VerticiSlice.At(k, c));
            }
            for (int c = 0; c <= contornoVecchio; ++c)
            {
                copiaContorno(k, c) = ComePunto(store_.ContornoSlice.At(k, c));
            }
        }

        SliceStore work;
        work.NumSlice = static_cast<std::int16_t>(s);
        work.NumColonneSlice = store_.NumColonneSlice;
        work.NumRigheSlice = store_.NumRigheSlice;
        // Rows 1 and up hold the node values, while row 0 holds the Z of each column's top and row
        // -1 the Z of its bottom. The column bound also covers the old value array, which may be
        // wider than the outline suggests.
        work.ValoriSlice.Redim(0, s, -1, numRighe3D, 0, std::max<int>(numColonne3D, valoriVecchi));
        work.VerticiSlice.Redim(0, s, 0, 4);
        work.VerticiSliceRuotati.Redim(0, s, 0, 4);
        work.ContornoSlice.Redim(0, s, 0, 2 * numColonne3D + 1);
        work.ContornoSliceRuotato.Redim(0, s, 0, 2 * numColonne3D + 1);
        work.NomiSlice = store_.NomiSlice;
        work.NomiSlice.RedimPreserve(0, s);
        work.EstremiSlice = store_.EstremiSlice;
        for (int k = 1; k <= n; ++k)
        {
            // Starts at -1 so that the top and bottom Z of the earlier slices are carried over
            // with their values.
            for (int r = -1; r <= righeVecchie; ++r)
            {
                for (int c = 0; c <= valoriVecchi; ++c)
                {
                    work.ValoriSlice(k, r, c) = store_.ValoriSlice.At(k, r, c);
                }
            }
            for (int c = 0; c <= 4; ++c)
            {
                work.VerticiSlice(k, c) = ComeNodo(copiaVertici(k, c));
            }
            for (int c = 0; c <= contornoVecchio; ++c)
            {
                work.ContornoSlice(k, c) = ComeNodo(copiaContorno(k, c));
            }
        }
        work.NomiSlice.At(s) = path;

        // Second pass: values, column tops and bottoms of the new slice. A node whose column
        // or row lies outside the extents is passed over.
        const bool base10 = context_.InterruttoreLog;
        std::int64_t posati = 0;
        // Starts again from 0 so that the second pass splits the tags exactly as the first one
        // did.
        p = 0;
        PerOgniNodo(text,
                    [&](std::string_view line)
                    {
                        const float x = ToSingle(CampoNumerico(line, "", 1));
                        const float y = ToSingle(CampoNumerico(line, "", 2));
                        const float z = depthRule.Elevation(EvsDepthRule::Read(line));
                        const float v = ToSingle(CampoNumerico(line, "", 4));
                        const Indici ij = LeggiEtichetta(CampoTesto(line, "", 5), p);
                        if (ij.I < 1 || ij.I > numColonne3D || ij.J < 1 || ij.J > numRighe3D)
                        {
                            return;
                        }
                        ++posati;
                        // When Grandezza3D is 0 the slice stores the logarithm, and a value for
                        // which LogScala has no result is stored as 0. Any other setting stores
                        // the value as read.
                        work.ValoriSlice.At(s, ij.J, ij.I) =
                            state_.Grandezza3D == 0 ? ToSingle(LogScala(v, base10).value_or(0.0))
                                                    : v;
                        if (ij.J == 1)
                        {
                            work.ContornoSlice.At(s, ij.I) = NodoSlice{x, y, z, 0.0};
                            work.ValoriSlice.At(s, 0, ij.I) = z;
                        }
                        if (ij.J == nJ)
                        {
                            // The outline runs along the top from 1 to nI and comes back along the
                            // bottom, so bottom columns are numbered in reverse. With nI = 4,
                            // column 4 goes to point 5 and column 1 to point 8.
                            NodoSlice& bottom = work.ContornoSlice.At(s, 2 * nI - ij.I + 1);
                            // V is passed through unchanged, as the bottom edge only supplies a
                            // position.
                            bottom = NodoSlice{x, y, z, bottom.V};
                            work.ValoriSlice.At(s, -1, ij.I) = z;
                        }
                    });
        if (posati == 0)
        {
            Raise(ErrorKind::InvalidArgument, "no node inside the section", path);
        }

        // Copies the position only and leaves V of the corner alone. With nI = 4 the four calls
        // below take points 1, 4, 5 and 8: top first, top last, bottom last, bottom first column.
        // They need the second pass to be complete.
        const auto corner = [&](int k, int point)
        {
            const NodoSlice& o = work.ContornoSlice.At(s, point);
            NodoSlice& c = work.VerticiSlice.At(s, k);
            c.X = o.X;
            c.Y = o.Y;
            c.Z = o.Z;
        };
        corner(1, 1);
        corner(2, nI);
        corner(3, nI + 1);
        corner(4, 2 * nI);
        // The slice's own columns and rows: a file smaller than the store is placed, outlined
        // and saved over its own nodes, not stretched by the store's empty ones.
        const double punti = 2.0 * nI + 1.0;
        // Entry 0 is not a corner but the slice's own size: columns in X, rows in Y and 2 * nI + 1
        // in V, which is 9 for 4 columns. Entry 0 of the outline repeats that last number.
        work.VerticiSlice.At(s, 0) =
            NodoSlice{static_cast<float>(nI), static_cast<float>(nJ), 0.0f, punti};
        work.ContornoSlice.At(s, 0).V = punti;

        // The row of the new slice.
        RigaGrid row = RigaSezione(path, work.VerticiSlice.At(s, 1), work.VerticiSlice.At(s, 2),
                                   work.VerticiSlice.At(s, 3), "######0.0#", "######0.00");

        // Commit the slice and its row together.
        state_.GridFile.Righe.push_back(std::move(row));
        store_ = std::move(work);
        state_.NumColonne3D = numColonne3D;
        state_.NumRighe3D = numRighe3D;
        state_.CopiaVertici = std::move(copiaVertici);
        state_.CopiaContorno = std::move(copiaContorno);
        state_.ColMinSlice.Redim(0, s);
        state_.ColMaxSlice.Redim(0, s);
        return true;
    }
    catch (const std::exception&)
    {
        state_.InfoSBPanel1 = "Error Loading " + path;
        return false;
    }
}

void EvsLayerProcedures::Coordinate()
{
    state_.GridFile.Visible = !state_.GridFile.Visible;
}

// Shifts the zero-based table to indices that start at 1, matching the corner numbers it contains.
// Row 0 and column 0 of the array are not filled.
void EvsLayerProcedures::DefinisciConnessioni()
{
    state_.Connessioni.Redim(0, 8, 0, 4);
    for (int k = 1; k <= 8; ++k)
    {
        for (int c = 1; c <= 4; ++c)
        {
            state_.Connessioni(k, c) = kConnessioni[k - 1][c - 1];
        }
    }
}

// The row number can be used directly as the slice number because the header takes row 0.
void EvsLayerProcedures::GridFile_Click()
{
    state_.SliceCorrente = static_cast<std::int16_t>(state_.GridFile.Row);
}

// Chooses the action by column: 8 copies the picked profile, 9 switches the slice, and those
// before 8 open the cell editor. The header and rows past the end are ignored. Only the list texts
// and the editor are changed here; the slice store is not written.
void EvsLayerProcedures::GridFile_DblClick()
{
    SectionListModel& grid = state_.GridFile;
    const int r = grid.Row;
    const int c = grid.Col;
    if (r < 1 || r >= grid.Rows())
    {
        return;
    }
    if (c == kColonnaProfilo)
    {
        ProfiloScelto& profilo = context_.CoordProfilo;
        if (!profilo.Scelta)
        {
            return;
        }
        grid.Testo(r, 1) = PlainText(profilo.X1);
        grid.Testo(r, 2) = PlainText(profilo.Y1);
        grid.Testo(r, 4) = PlainText(profilo.X2);
        grid.Testo(r, 5) = PlainText(profilo.Y2);
        // Each Z cell is replaced by the picked Z minus the number it held: with a picked Z of
        // 150, a cell holding 20 becomes 130. Columns 3 and 6 are computed separately, each from
        // its own old text.
        grid.Testo(r, 3) = SignedText(profilo.Z - LeadingNumber(grid.Testo(r, 3)));
        grid.Testo(r, 6) = SignedText(profilo.Z - LeadingNumber(grid.Testo(r, 6)));
        // A pick is used once; the next double click in this column does nothing until another
        // line has been picked.
        profilo.Scelta = false;
    }
    else if (c == kColonnaMostra)
    {
        std::string& cell = grid.Testo(r, c);
        // Any text other than the shown mark, an empty cell included, turns into the shown mark.
        // The cell is changed before the hooks run, so a hook that reads the list finds the new
        // mark.
        cell = cell == kMostrata ? kNascosta : kMostrata;
        if (hooks_.GeneraSlice)
        {
            hooks_.GeneraSlice();
        }
        if (hooks_.CreaFourArrayRaw2)
        {
            hooks_.CreaFourArrayRaw2();
        }
        if (hooks_.DisegnaImmagineQ)
        {
            hooks_.DisegnaImmagineQ();
        }
    }
    else if (c < kColonnaProfilo)
    {
        CellEditor& editor = state_.Gridtext;
        // The editor takes a copy of the text, so the cell keeps its old content until
        // Gridtext_KeyPress writes it back on Enter.
        editor.Riga = r;
        editor.Colonna = c;
        editor.Text = grid.Testo(r, c);
        editor.TuttoSelezionato = true;
        editor.Visible = true;
        editor.Enabled = true;
        editor.Focus = true;
    }
}

void EvsLayerProcedures::GridFile_KeyPress(int keyAscii)
{
    if (keyAscii == kTastoInvio)
    {
        GridFile_DblClick();
    }
}

// Returns true only for Enter, the one key handled here; for other keys nothing changes and the
// editor stays open.
bool EvsLayerProcedures::Gridtext_KeyPress(int keyAscii)
{
    if (keyAscii != kTastoInvio)
    {
        return false;
    }
    SectionListModel& grid = state_.GridFile;
    CellEditor& editor = state_.Gridtext;
    // A selection outside the list is not written, but the editor closes all the same.
    if (grid.Row >= 0 && grid.Row < grid.Rows() && grid.Col >= 0 && grid.Col < kColonneGridFile)
    {
        grid.Testo(grid.Row, grid.Col) = editor.Text;
    }
    editor.Visible = false;
    editor.Enabled = false;
    editor.Focus = false;
    editor.TuttoSelezionato = false;
    return true;
}

// Clears the flag whichever cell is pressed; nothing is rebuilt at this point.
void EvsLayerProcedures::GridFile_MouseDown()
{
    state_.SliceGenerate = false;
}

} // namespace resivo
