/*
 * Saves the shown slices and an optional map as a text project, and loads such a project back. The
 * text has a header line, then for each slice its name, counts, corners, outline and rows of
 * values, then the map points if the header announces them; writer and reader must keep to the
 * same order. The writer adds the scene origin to every slice point, while the loader stores the
 * world coordinates as read, so GeneraSlice has to place loaded slices before they are saved
 * again. Loading builds a fresh store and map and moves them in at the end.
 */
#include "view3d/Progetto3D.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/FileTypes.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "common/TextWriter.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace resivo
{

namespace
{

// Map points go out with two decimals, whereas slice points are rounded to three by InMondo.
constexpr std::string_view kFormatoMappa = "######00.00";

// Fewest lines a slice block can take: name, counts, 4 corners, one outline point.
constexpr std::size_t kRigheMinimeSlice = 7;

// A world coordinate, to the millimetre: the scene's origin is a map position whose
// centimetres a single's seven digits would lose (half a metre at a northing of 5000 km).
double InMondo(float v, double origine)
{
    // Rounding also removes the noise of the single: 12.34 is held as about 12.3400002, and with
    // an origin of 5000000 the result is 5000012.34.
    return RoundHalfEven(CheckFinite(static_cast<double>(v) + origine, "3D coordinate") * 1000.0) /
           1000.0;
}

void ScriviPunto(TextFileWriter& file, double x, double y, double z)
{
    PrintLine line;
    line.Number(x).Zone().Number(y).Zone().Number(z);
    file.WriteLine(line);
}

// The items of a project file as its reader takes them: a number ends at a blank, a comma or
// the line end; leading blanks are skipped; an empty line is one empty item, read as 0.
class LettoreProgetto
{
public:
    // All lines are split off beforehand, so RigheRestanti can tell how many are left and counts
    // read from the text can be checked before arrays are sized by them.
    LettoreProgetto(const std::string& text, std::string fileName) : fileName_(std::move(fileName))
    {
        LineReader reader(text);
        std::string line;
        while (reader.Next(line))
        {
            lines_.push_back(line);
        }
    }

    // Counts whole lines not yet taken; unread items of the current line are not included.
    std::size_t RigheRestanti() const { return lines_.size() - next_; }

    // The next whole line; what is left of the current one is dropped.
    std::string Riga()
    {
        items_.clear();
        item_ = 0;
        if (next_ >= lines_.size())
        {
            Raise(ErrorKind::InputPastEndOfFile, "3D project file", fileName_);
        }
        return lines_[next_++];
    }

    float Numero() { return ToSingle(NumeroIntero()); }

    /// The next number as written, in double precision (a map coordinate).
    double NumeroIntero()
    {
        // Numbers are taken across line ends, so it does not matter how the values of a block are
        // spread over lines. Items returns at least one entry, so the index below is valid after a
        // refill.
        if (item_ >= items_.size())
        {
            items_ = Items(Riga());
            item_ = 0;
        }
        return LeadingNumber(items_[item_++]);
    }

    std::int16_t Intero() { return ToInt16(Numero()); }

private:
    // A comma with blanks around it is one separator, and so is a run of blanks; two commas
    // enclose an empty item. "1,,3," gives "1", "", "3" and "".
    static std::vector<std::string> Items(std::string_view line)
    {
        std::vector<std::string> items;
        std::size_t p = 0;
        const auto blanks = [&]
        {
            while (p < line.size() && line[p] == ' ')
            {
                ++p;
            }
        };
        blanks();
        while (p < line.size())
        {
            const std::size_t start = p;
            while (p < line.size() && line[p] != ' ' && line[p] != ',')
            {
                ++p;
            }
            items.emplace_back(line.substr(start, p - start));
            blanks();
            if (p < line.size() && line[p] == ',')
            {
                ++p;
                blanks();
                // The loop would end here without an item, so the empty one after a final comma is
                // added by hand.
                if (p >= line.size())
                {
                    items.emplace_back();
                }
            }
        }
        if (items.empty())
        {
            items.emplace_back();
        }
        return items;
    }

    std::string fileName_;
    std::vector<std::string> lines_;
    // The next line to hand out; item_ below is likewise the next entry of items_.
    std::size_t next_ = 0;
    std::vector<std::string> items_;
    std::size_t item_ = 0;
};

void Dimensiona(SliceStore& store, std::int16_t slices, std::int16_t colonne, std::int16_t righe,
                bool preserva)
{
    // The product is the size of ValoriSlice, counting the spare rows and columns: 2 slices, 5
    // rows and 10 columns make 3 * 8 * 12 = 288 nodes. It is formed in 64 bits, where 16-bit
    // extents cannot overflow it, and checked before any array is sized.
    const std::int64_t nodi =
        (std::int64_t{slices} + 1) * (std::int64_t{righe} + 3) * (std::int64_t{colonne} + 2);
    if (slices < 0 || colonne < 0 || righe < 0 || nodi > kNodiMassimiProgetto3D)
    {
        Raise(ErrorKind::Overflow, "3D project extents");
    }
    const int contorno = 2 * colonne + 1;
    // When a later slice turns out larger than announced, only the arrays that depend on rows or
    // columns grow, and the slices already read stay in them.
    if (preserva)
    {
        store.ValoriSlice.RedimPreserve(0, slices, -1, righe + 1, 0, colonne + 1);
        store.ContornoSlice.RedimPreserve(0, slices, 0, contorno);
        store.ContornoSliceRuotato.RedimPreserve(0, slices, 0, contorno);
    }
    else
    {
        store.ValoriSlice.Redim(0, slices, -1, righe + 1, 0, colonne + 1);
        store.ContornoSlice.Redim(0, slices, 0, contorno);
        store.ContornoSliceRuotato.Redim(0, slices, 0, contorno);
        store.VerticiSlice.Redim(0, slices, 0, 4);
        store.VerticiSliceRuotati.Redim(0, slices, 0, 4);
        store.NomiSlice.Redim(0, slices);
        store.EstremiSlice.Redim(0, slices);
    }
    store.NumColonneSlice = colonne;
    store.NumRigheSlice = righe;
}

void LeggiSlice(LettoreProgetto& in, SliceStore& store, std::int16_t s, std::int16_t grandezza)
{
    std::string nome(TrimSpaces(in.Riga()));
    // Rows come before columns, the order in which ScriviProject3D writes them.
    const std::int16_t ny = in.Intero();
    const std::int16_t nx = in.Intero();
    if (nx < 0 || ny < 0)
    {
        Raise(ErrorKind::InvalidArgument, "negative slice size");
    }
    // The arrays have one spare row, so with 5 announced rows a slice of 6 still fits and one of 7
    // makes them grow. Growing comes before the slice is stored, as the outline and values below
    // need the new extents.
    if (nx > store.NumColonneSlice || ny > store.NumRigheSlice + 1)
    {
        Dimensiona(store, static_cast<std::int16_t>(store.NomiSlice.Upper()),
                   std::max(nx, store.NumColonneSlice),
                   std::max<std::int16_t>(ny, store.NumRigheSlice), true);
    }
    store.NomiSlice.At(s) = std::move(nome);
    // Entry 0 is a header, not a corner: columns in X, rows in Y and the size value in Z. Colonne
    // and the writer take the counts from here.
    NodoSlice& header = store.VerticiSlice.At(s, 0);
    header = {};
    header.X = nx;
    header.Y = ny;
    header.Z = grandezza;
    std::array<std::array<double, 3>, 4> corners{};
    for (int k = 1; k <= 4; ++k)
    {
        std::array<double, 3>& world = corners[static_cast<std::size_t>(k - 1)];
        for (double& v : world)
        {
            v = in.NumeroIntero();
        }
        NodoSlice& c = store.VerticiSlice.At(s, k);
        c.X = ToSingle(world[0]);
        c.Y = ToSingle(world[1]);
        c.Z = ToSingle(world[2]);
    }
    // The slice's ends in plan as written, for the section list: the store's singles would
    // put a northing of 5000 km on a half-metre raster.
    store.EstremiSlice.At(s) = {corners[0][1], corners[0][0], corners[1][1], corners[1][0]};
    const int punti = 2 * nx + 1;
    for (int i = 1; i <= punti; ++i)
    {
        NodoSlice& p = store.ContornoSlice.At(s, i);
        p.X = in.Numero();
        p.Y = in.Numero();
        p.Z = in.Numero();
    }
    // The outline runs along the tops and back along the bottoms, so the bottom of a column is
    // found from the far end. With 3 columns, column 1 has its top at point 1 and its bottom at 6,
    // column 3 at 3 and 4. GeneraSlice rebuilds the outline from these two rows.
    for (int i = 1; i <= nx; ++i)
    {
        store.ValoriSlice.At(s, 0, i) = store.ContornoSlice.At(s, i).Z;
        store.ValoriSlice.At(s, -1, i) = store.ContornoSlice.At(s, 2 * nx - i + 1).Z;
    }
    // RuotaSlices and ProiettaContorniSlice take the number of outline points from here.
    store.ContornoSlice.At(s, 0).V = punti;
    for (int r = 1; r <= ny; ++r)
    {
        for (int c = 1; c <= nx; ++c)
        {
            store.ValoriSlice.At(s, r, c) = in.Numero();
        }
    }
}

void LeggiMappa(LettoreProgetto& in, MappaEvs& mappa)
{
    // The count is read twice: the first read takes the empty line before it.
    (void)in.Numero();
    const std::int32_t n = ToInt32(in.Numero());
    // The writer gives each point a line of its own, so a count above the lines left is refused
    // before the array is sized.
    if (n < 0 || static_cast<std::size_t>(n) > in.RigheRestanti())
    {
        Raise(ErrorKind::InvalidArgument, "map point count beyond the file");
    }
    DimensionaPuntiMappa(mappa, n);
    mappa.NumPuntiMappa = 0;
    // The loop runs on the member itself, which ends at n + 1 after a full read. NumPuntiMappa
    // moves on only after a point is stored, so a read that breaks off leaves just the points that
    // were read.
    for (mappa.IndicePuntoMappa = 1; mappa.IndicePuntoMappa <= n; ++mappa.IndicePuntoMappa)
    {
        PuntoMappa p;
        p.X = in.Numero();
        p.Y = in.Numero();
        p.Z = in.Numero();
        p.Colore = in.Numero();
        mappa.PuntiMappa.At(mappa.IndicePuntoMappa) = p;
        mappa.NumPuntiMappa = mappa.IndicePuntoMappa;
        // The first point's Z serves as the level of the whole map; with no points QuotaMappa is
        // left alone.
        if (mappa.IndicePuntoMappa == 1)
        {
            mappa.QuotaMappa = static_cast<float>(p.Z);
        }
    }
}

} // namespace

void ScriviProject3D(const std::string& path, const SliceStore& store, const CellaGriglia& cella,
                     const ScenaProgetto3D& scena, std::int16_t& numColonne3D,
                     std::int16_t& numRighe3D)
{
    std::vector<std::int16_t> mostrate;
    // Starting from the store's extents and widening them by each shown slice gives a header that
    // covers every slice written, so the loader need not grow its arrays midway.
    std::int16_t colonne = store.NumColonneSlice;
    std::int16_t righe = store.NumRigheSlice;
    for (std::int16_t s = 1; s <= store.NumSlice; ++s)
    {
        if (SliceMostrata(cella, s))
        {
            mostrate.push_back(s);
            const NodoSlice& header = store.VerticiSlice.At(s, 0);
            colonne = std::max(colonne, ToInt16(header.X));
            righe = std::max(righe, ToInt16(header.Y));
        }
    }

    TextFileWriter file(path, TextFileWriter::Mode::Replace);
    PrintLine header;
    // Only the shown slices are counted, because the loader expects exactly this many blocks to
    // follow.
    header.Number(static_cast<std::int16_t>(mostrate.size()))
        .Zone()
        .Number(colonne)
        .Zone()
        .Number(righe)
        .Zone()
        .Number(scena.mapchk)
        .Zone()
        .Number(scena.Grandezza3D);
    file.WriteLine(header);

    const AssiEvs& o = scena.Assi;
    for (const std::int16_t s : mostrate)
    {
        const std::int16_t nx = ToInt16(store.VerticiSlice.At(s, 0).X);
        const std::int16_t ny = ToInt16(store.VerticiSlice.At(s, 0).Y);
        // These follow the slice being written and end at the last shown one; with none shown they
        // keep their old values.
        numColonne3D = nx;
        numRighe3D = ny;
        file.WriteLine(store.NomiSlice.At(s));
        PrintLine counts;
        counts.Number(ny).Zone().Number(nx);
        file.WriteLine(counts);
        for (int k = 1; k <= 4; ++k)
        {
            const NodoSlice& c = store.VerticiSlice.At(s, k);
            ScriviPunto(file, InMondo(c.X, o.OrigineX), InMondo(c.Y, o.OrigineY),
                        InMondo(c.Z, o.OrigineZ));
        }
        for (int i = 1; i <= 2 * nx + 1; ++i)
        {
            const NodoSlice& p = store.ContornoSlice.At(s, i);
            ScriviPunto(file, InMondo(p.X, o.OrigineX), InMondo(p.Y, o.OrigineY),
                        InMondo(p.Z, o.OrigineZ));
        }
        for (int r = 1; r <= ny; ++r)
        {
            PrintLine values;
            for (int c = 1; c <= nx; ++c)
            {
                values.Number(store.ValoriSlice.At(s, r, c)).Zone();
            }
            file.WriteLine(values);
        }
    }

    // The same value went into the header's fourth field, and the loader looks for a map only when
    // it is 1. The empty line written first is what the extra read in LeggiMappa takes up.
    if (scena.mapchk == 1)
    {
        const MappaEvs& m = scena.Mappa;
        file.WriteLine();
        PrintLine count;
        count.Number(m.NumPuntiMappa);
        file.WriteLine(count);
        for (std::int32_t n = 1; n <= m.NumPuntiMappa; ++n)
        {
            const PuntoMappa& p = m.PuntiMappa.At(n);
            PrintLine point;
            point.Text(FormatPattern(p.X, kFormatoMappa))
                .Zone()
                .Text(FormatPattern(p.Y, kFormatoMappa))
                .Zone()
                .Text(FormatPattern(p.Z, kFormatoMappa))
                .Zone()
                .Text(FormatPattern(p.Colore, kFormatoMappa));
            file.WriteLine(point);
        }
    }
    // Reached only once every line has been written without an error.
    file.Commit();
}

std::string NomeProgetto3D(std::string_view last)
{
    const std::size_t folder = last.find_last_of("/\\");
    const std::size_t start = folder == std::string_view::npos ? 0 : folder + 1;
    const std::size_t dot = last.rfind('.');
    // A dot counts as the start of an extension only inside the file name and not as its first
    // character. "/dati/v1.2/linea" keeps its whole text, while "/dati/linea.txt" loses ".txt".
    const std::string_view stem =
        dot != std::string_view::npos && dot > start ? last.substr(0, dot) : last;
    // Nothing is left after the folder: for "/dati/" both start and the length are 6, so no name
    // is proposed.
    if (stem.size() <= start)
    {
        return {};
    }
    return std::string(stem) + "." + EstensioneFile(kTipoProgetto3D);
}

void SalvaProject3D(SaveOpen& dialog, const SliceStore& store, const CellaGriglia& cella,
                    const ScenaProgetto3D& scena, ViewerState& state)
{
    dialog.SetDialogTitle("Select 3D File Out");
    dialog.SetFilterN(kTipoProgetto3D);
    dialog.SetFileName(NomeProgetto3D(dialog.FileName()));
    dialog.FSave();
    std::string path = dialog.FileName();
    // An empty name ends the save with no message.
    if (path.empty())
    {
        return;
    }
    if (dialog.FileExtension().empty())
    {
        // The filter the user chose gives the extension; "All Files" has none.
        std::string estensione = EstensioneFile(dialog.FilterN());
        path += "." + (estensione.empty() ? EstensioneFile(kTipoProgetto3D) : estensione);
    }
    try
    {
        // The counts are passed by reference, so they may already have changed when a save fails
        // partway.
        ScriviProject3D(path, store, cella, scena, state.NumColonne3D, state.NumRighe3D);
    }
    catch (const RuntimeError&)
    {
        state.InfoSBPanel1 = "Error Saving " + path;
    }
}

bool CaricaProject3D(const std::string& path, SliceStore& store, MappaEvs& mappa,
                     ViewerState& state)
{
    if (path.empty())
    {
        return false;
    }
    std::string text;
    try
    {
        text = ReadTextFile(path);
    }
    catch (const RuntimeError&)
    {
        // Up to this point store, map and state are untouched. Once the text has been read, they
        // are replaced even if parsing breaks off, so false can also mean a partly loaded project.
        return false;
    }
    LettoreProgetto in(text, path);
    SliceStore nuovo;
    MappaEvs nuovaMappa;
    // The current value stays in force unless the header has exactly five fields.
    std::int16_t grandezza = state.Grandezza3D;
    std::int16_t lette = 0;
    bool completo = false;
    try
    {
        // The header is split as a whole line instead of through Numero, because its number of
        // fields matters.
        const std::string first(TrimSpaces(in.Riga()));
        const std::int16_t campi = ContaCampi(first, "");
        const auto campo = [&first](int n) { return ToInt16(CampoNumerico(first, "", n)); };
        const std::int16_t slices = campo(1);
        const std::int16_t colonne = campo(2);
        const std::int16_t righe = campo(3);
        nuovaMappa.MappaInProgetto = campo(4);
        if (campi == 5)
        {
            grandezza = campo(5);
        }
        // A slice takes at least kRigheMinimeSlice lines: no more can be in the file.
        const auto possibili = static_cast<std::int16_t>(
            std::min<std::size_t>(in.RigheRestanti() / kRigheMinimeSlice, 32767));
        // A header that announces 50 slices with 30 lines left gives 30 / 7 = 4, so the arrays are
        // sized for 4. The result is then false, since 4 is not 50; a negative count becomes 0 and
        // fails the same test.
        const std::int16_t numero = std::clamp<std::int16_t>(slices, 0, possibili);
        Dimensiona(nuovo, numero, colonne, righe, false);
        for (std::int16_t s = 1; s <= numero; ++s)
        {
            LeggiSlice(in, nuovo, s, grandezza);
            // Set only after the whole slice has been read, so one that breaks off halfway is not
            // counted.
            lette = s;
        }
        if (nuovaMappa.MappaInProgetto == 1)
        {
            LeggiMappa(in, nuovaMappa);
        }
        completo = numero == slices;
    }
    catch (const RuntimeError&)
    {
        completo = false;
    }
    // The arrays may be sized for more slices than were read; NumSlice marks how many of them hold
    // complete data.
    nuovo.NumSlice = lette;
    store = std::move(nuovo);
    mappa = std::move(nuovaMappa);
    state.Grandezza3D = grandezza;
    state.ColMinSlice.Redim(0, store.NumSlice);
    state.ColMaxSlice.Redim(0, store.NumSlice);
    return completo;
}

} // namespace resivo
