#pragma once

#include "common/BoundedArray.h"
#include "common/Error.h"
#include "dataset/Records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace resivo
{

/// Electrode numbers of the quadrupoles read: rows 0..N, columns 0..4; row i (1-based) holds
/// A, B, M, N in columns 1..4, 0 for no electrode. Row 0 and column 0 hold nothing.
using TabellaQuadripoli = Array2<std::int16_t>;

/// Values of the quadrupoles read: rows 0..N, columns 0..3 (0..4 when a chargeability is
/// read); column 1 V [mV], 2 I [mA], 3 Q, 4 M.
using TabellaValori = Array2<float>;

/// Position [m] of each electrode EleMin..EleMax along the line: spacing x (e - EleMin).
using PosizioniElettrodi = Array1<float>;

/// What a reader hands its driver: the tables, the counts and the spacing, and the elevation
/// of each electrode when the file gives them.
struct ReaderTables
{
    TabellaQuadripoli Quadripoli;
    TabellaValori Valori;
    std::int32_t Nquadrupoles = 0;
    std::int16_t EleMin = 2048;
    std::int16_t EleMax = 1;
    float AVGstep = 0.0f;
    /// Elevation [m] of electrodes EleMin..EleMax; empty when the file gives none.
    Array1<float> Quote;
    /// Horizontal position [m] of electrodes EleMin..EleMax from electrode EleMin; empty
    /// when they lie AVGstep apart.
    Array1<double> Ascisse;
    /// Position [m] along the line that the file gives electrode EleMin, where Ascisse
    /// count from.
    double FirstPosition = 0.0;
    /// The distances the data set's geometric factors are to be computed from, when the file
    /// says (Res2DInv files: those of the positions they state); empty: the default.
    std::optional<FactorDistances> Distanze;
    /// The file gives no voltages and currents: V and I of Valori carry its apparent
    /// resistivity or resistance as a ratio at I = 1000.
    bool WithoutVoltages = false;
};

/// The common ground of the reader classes of text field files: the file to read, the
/// tables ReadFile fills and the properties it leaves. A reader object reads one file once.
/// ReadFile raises the typed run-time error (naming the file and the line where there is
/// one) when the file cannot be read or a value does not fit its field; what was set before
/// stays set, and the driver drops it.
class ReaderClass
{
public:
    virtual ~ReaderClass() = default;

    /// Path of the file the next ReadFile reads; empty at creation.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

    /// Reads the file named by FileName into the three tables, which it redimensions itself.
    /// When no electrode number other than 0 was read, EleMin stays above EleMax, the
    /// positions are left as they were and Nelectrodes keeps its value.
    virtual void ReadFile(TabellaQuadripoli& tabellaQuadripoli, TabellaValori& tabellaValori,
                          PosizioniElettrodi& posizioniElettrodi) = 0;

    /// EleMax - EleMin + 1 once a range formed; 0 at creation.
    std::int16_t Nelectrodes() const { return nelectrodes_; }
    /// Smallest electrode number other than 0 read (2048 when there was none).
    std::int16_t EleMin() const { return eleMin_; }
    /// Largest electrode number other than 0 read (1 when there was none).
    std::int16_t EleMax() const { return eleMax_; }
    /// Rows read.
    std::int32_t Nquadrupoles() const { return nquadrupoles_; }
    /// Electrode spacing [m].
    float AVGstep() const { return spacing_; }

protected:
    explicit ReaderClass(float spacing) : spacing_(spacing) {}

    /// The field getter of every reader class: field n of a delimited line as a number, the
    /// separator detected when empty.
    static double LeggiCampo(std::string_view line, std::string_view separator, int n);

    /// The electrode range of rows 1..Nquadrupoles, then the positions and Nelectrodes.
    void FormElectrodeRange(const TabellaQuadripoli& tabellaQuadripoli,
                            PosizioniElettrodi& posizioniElettrodi);

    /// Dimensions the tables for `rows` rows, every entry 0.
    static void DimensionTables(std::int32_t rows, int valueColumns,
                                TabellaQuadripoli& tabellaQuadripoli, TabellaValori& tabellaValori);

    std::string fileName_;
    std::int32_t nquadrupoles_ = 0;
    std::int16_t nelectrodes_ = 0;
    std::int16_t eleMin_ = 0;
    std::int16_t eleMax_ = 0;
    float spacing_ = 0.0f;
};

/// The whole file split at CR LF, every piece trimmed of blanks; a file without any CR LF is
/// cut at LF. A final line end leaves a last, empty piece.
std::vector<std::string> SplitAtCrLf(std::string_view text);

/// The whole file split at CR alone, every piece trimmed of blanks, so that the LF of a CR LF
/// leads the next piece; a file without any CR is cut as if every LF were CR LF.
std::vector<std::string> SplitAtCr(std::string_view text);

/// 0-based index of the last piece that is not empty, or -1 when all are.
std::int32_t LastNonEmpty(const std::vector<std::string>& lines);

/// True when the text holds nothing but blanks, TABs, CR and LF.
bool IsBlankLine(std::string_view text);

/// The text from its 1-based character `start` on ("" when it is shorter).
std::string_view FromCharacter(std::string_view text, std::size_t start);

/// Piece `index` (0-based) of a split file; a missing one raises the input-past-end-of-file
/// error naming its 1-based line and the file.
const std::string& LineAt(const std::vector<std::string>& lines, std::int64_t index,
                          const std::string& fileName);

/// Runs one line's reading; a run-time error raised inside comes out with "line n: " before
/// its description and the file name attached (a missing line names itself already).
template <class Step>
auto ReadingLine(std::int64_t lineNumber, const std::string& fileName, Step&& step)
{
    try
    {
        return step();
    }
    catch (const RuntimeError& e)
    {
        if (e.Kind() == ErrorKind::InputPastEndOfFile)
        {
            throw;
        }
        throw RuntimeError(e.Kind(), "line " + std::to_string(lineNumber) + ": " + e.Description(),
                           fileName);
    }
}

} // namespace resivo
