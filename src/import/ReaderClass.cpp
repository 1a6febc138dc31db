/*
 * Holds the steps that text-file readers share: cutting a file into trimmed pieces, fetching
 * pieces with an error for a missing one, sizing the tables and deriving the electrode range. A
 * derived ReadFile must have set nquadrupoles_ and filled the quadrupole table before it calls
 * FormElectrodeRange, which also relies on spacing_ for the positions.
 */
#include "import/ReaderClass.h"

#include "common/Fields.h"
#include "common/TextInput.h"

#include <algorithm>

namespace resivo
{

namespace
{

// No electrode number read yet: the range starts reversed.
constexpr std::int16_t kRangeStartMin = 2048;
constexpr std::int16_t kRangeStartMax = 1;

std::vector<std::string> Trimmed(std::vector<std::string> pieces)
{
    for (std::string& piece : pieces)
    {
        piece = std::string(TrimSpaces(piece));
    }
    return pieces;
}

} // namespace

double ReaderClass::LeggiCampo(std::string_view line, std::string_view separator, int n)
{
    return CampoNumerico(line, separator, n);
}

void ReaderClass::FormElectrodeRange(const TabellaQuadripoli& tabellaQuadripoli,
                                     PosizioniElettrodi& posizioniElettrodi)
{
    eleMin_ = kRangeStartMin;
    eleMax_ = kRangeStartMax;
    for (std::int32_t i = 1; i <= nquadrupoles_; ++i)
    {
        for (int c = 1; c <= 4; ++c)
        {
            const std::int16_t e = tabellaQuadripoli.At(i, c);
            // Only 0 is no electrode: a negative number such as -1000 widens the range.
            if (e != 0)
            {
                eleMin_ = std::min(eleMin_, e);
                eleMax_ = std::max(eleMax_, e);
            }
        }
    }
    // Still reversed (2048 above 1) when every entry was 0; positions and electrode count then
    // stay as they were.
    if (eleMin_ > eleMax_)
    {
        return;
    }
    posizioniElettrodi.Redim(eleMin_, eleMax_);
    for (std::int32_t e = eleMin_; e <= eleMax_; ++e)
    {
        // With a spacing of 2 m and a range from 5 to 8, electrode 8 lies at 2 x (8 - 5) = 6 m.
        posizioniElettrodi.At(e) = spacing_ * static_cast<float>(e - eleMin_);
    }
    // Numbers missing inside the range count as well: 5 to 8 makes four electrodes even if 6 is
    // never used.
    nelectrodes_ = static_cast<std::int16_t>(eleMax_ - eleMin_ + 1);
}

void ReaderClass::DimensionTables(std::int32_t rows, int valueColumns,
                                  TabellaQuadripoli& tabellaQuadripoli,
                                  TabellaValori& tabellaValori)
{
    // The bounds include row 0 and column 0, so quadrupole i sits in row i and A, B, M, N in
    // columns 1 to 4.
    tabellaQuadripoli.Redim(0, rows, 0, 4);
    tabellaValori.Redim(0, rows, 0, valueColumns);
}

std::vector<std::string> SplitAtCrLf(std::string_view text)
{
    return Trimmed(SplitFileLines(text));
}

std::vector<std::string> SplitAtCr(std::string_view text)
{
    if (text.find('\r') != std::string_view::npos)
    {
        return Trimmed(SplitText(text, "\r"));
    }
    // As if every LF were CR LF: the LF leads the next piece, as it does after a CR.
    std::vector<std::string> pieces = Trimmed(SplitText(text, "\n"));
    // The first piece has no line end before it and gets no LF. Inserting after the trim makes
    // "a", LF, " b" come out as "a" and LF "b".
    for (std::size_t k = 1; k < pieces.size(); ++k)
    {
        pieces[k].insert(pieces[k].begin(), '\n');
    }
    return pieces;
}

std::int32_t LastNonEmpty(const std::vector<std::string>& lines)
{
    // Counts down to 1 and looks at k - 1, because an unsigned k cannot go below 0 to end the
    // loop.
    for (std::size_t k = lines.size(); k > 0; --k)
    {
        if (!lines[k - 1].empty())
        {
            return static_cast<std::int32_t>(k - 1);
        }
    }
    return -1;
}

bool IsBlankLine(std::string_view text)
{
    // An empty text counts as blank too.
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string_view FromCharacter(std::string_view text, std::size_t start)
{
    // Character 3 of "abcd" gives "cd". A start of 0 wraps to the largest value and so gives an
    // empty text.
    return start - 1 < text.size() ? text.substr(start - 1) : std::string_view();
}

const std::string& LineAt(const std::vector<std::string>& lines, std::int64_t index,
                          const std::string& fileName)
{
    // The index is signed, so a negative one is caught here before the cast below would turn it
    // into a huge position.
    if (index < 0 || index >= static_cast<std::int64_t>(lines.size()))
    {
        Raise(ErrorKind::InputPastEndOfFile, "line " + std::to_string(index + 1) + " is missing",
              fileName);
    }
    return lines[static_cast<std::size_t>(index)];
}

} // namespace resivo
