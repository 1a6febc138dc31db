#pragma once

#include "common/BoundedArray.h"
#include "engine/JacobianMatrix.h"
#include "engine/SquareMatrix.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace resivo
{

/// The code-letter alphabet of the model blocks: letter at 1-based position p names code p - 1.
inline constexpr std::string_view AlfabetoCodici =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

/// Values of `ParolaErrore`, the error word of the reading and set-up steps.
inline constexpr std::int16_t kWordNone = 0;
inline constexpr std::int16_t kWordKeyOrder = 1;            ///< key nodes out of order
inline constexpr std::int16_t kWordResistivityLetter = 2;   ///< bad resistivity code letter
inline constexpr std::int16_t kWordChargeabilityLetter = 3; ///< bad chargeability code letter
inline constexpr std::int16_t kWordDataElectrode = 4;       ///< bad electrode in a data line
inline constexpr std::int16_t kWordEmptyBlock = 5;          ///< parameter block without cells

/// Largest band (`DimensioneBanda`) and potential table (electrodes x nodes) a file may ask for.
inline constexpr std::int64_t kMaxTableEntries = std::int64_t{1} << 27;

/// The engine's run state: what the control file holds, the mesh, the parameter blocks and
/// the run tables. Every array is 1-based as the engine indexes it and stored contiguously;
/// element access through operator() is checked in debug builds only. Nodes are numbered
/// down each column, (column - 1) x NZ + row; cells likewise, (column - 1) x (NZ - 1) + row.
struct RunState
{
    // Run line.
    std::int16_t FlagInversione = 0; ///< 0 forward run, 1 inversion
    std::int16_t IterazioniIP = 0;   ///< chargeability iterations; > 0 adds the IP sections
    std::int16_t TipoDati = 0;       ///< 1 apparent resistivities, 2 thousandths, else R

    // Mesh size and its derived counts.
    std::int16_t NX = 0; ///< node columns
    std::int16_t NZ = 0; ///< node rows
    std::int32_t NumNodi = 0;
    std::int32_t NumCelle = 0;
    std::int32_t LarghezzaBanda = 0;  ///< NZ + 2
    std::int32_t DimensioneBanda = 0; ///< NX x NZ x (NZ + 2)

    // Key columns, key rows and the coordinates of the key nodes.
    std::int16_t NumColonneChiave = 0;
    Array1<std::int16_t> ColonneChiave; ///< node column of each key column
    std::int16_t NumRigheChiave = 0;
    Array1<std::int16_t> RigheChiave; ///< node row of each key row
    Array2<double> XChiave;           ///< (key column, key row)
    Array2<double> ZChiave;           ///< (key column, key row), depth positive downwards

    // Model blocks, one value per cell.
    Array1<double> Conducibilita;        ///< 1 / resistivity of the run's model
    Array1<double> ModelloRiferimento;   ///< 1 / resistivity of the reference model
    Array1<double> CaricabilitaIniziale; ///< chargeability as given
    Array1<double> ModelloPesi;          ///< 1 / value of the smoothness-weight block

    // Electrodes, numbered in file order over all groups.
    std::int16_t NumGruppi = 0;
    Array1<std::int16_t> InizioGruppo; ///< electrodes in the groups before each group
    std::int16_t NumElettrodi = 0;
    Array1<std::int16_t> GruppoElettrodo;
    Array1<std::int16_t> IndiceNelGruppo;
    Array1<std::int32_t> NodoElettrodo;

    // Inversion record, in file order.
    double Alfa = 0;
    double AlfaMinimo = 0;
    std::int16_t ProveOccam = 0;
    double TolleranzaOccam = 0;
    double Smorzamento = 0;
    std::int16_t IterazioniRho = 0;
    double InversionItem7 = 0; ///< read and not used by any step of a run
    double InversionItem8 = 0; ///< read and not used by any step of a run
    std::int16_t TipoRugosita = 0;
    std::int16_t SensibilitaFinale = 0;
    double FattoreRiduzione = 0;
    double EsponentePesi = 0;
    std::int16_t FlagTerzoModello = 0;
    std::int16_t InizioRipesatura = 0;
    std::int16_t PassiRipesatura = 0;
    std::int16_t InversionItem16 = 0; ///< read and not used by any step of a run

    // IP record: the settings of the chargeability pass.
    double AlfaIP = 0;
    double AlfaMinimoIP = 0;
    std::int16_t ProveOccamIP = 0;
    double TolleranzaOccamIP = 0;
    std::int16_t IpItem5 = 0; ///< read and not used
    double IpItem6 = 0;       ///< read and not used

    // Solver lines: (first, central start, central end, last, blocks before, across, after).
    Array1<std::int16_t> PartizioneColonne = Array1<std::int16_t>(1, 7);
    Array1<std::int16_t> PartizioneRighe = Array1<std::int16_t>(1, 7);

    // Data.
    std::int16_t FlagErrori = 0; ///< 0: every data line carries its own errors
    std::int32_t NumDati = 0;
    /// 0 when the data run to the end of the file; else the line at which they end before it
    /// (an empty line, a line of words, a line with an electrode field below 1), which
    /// DataEndWhy describes.
    std::int32_t DataEndLine = 0;
    std::string DataEndWhy;
    Array1<std::int16_t> ElettrodoM; ///< first electrode of the data line (potential)
    Array1<std::int16_t> ElettrodoN; ///< second electrode (potential)
    Array1<std::int16_t> ElettrodoA; ///< third electrode (current in)
    Array1<std::int16_t> ElettrodoB; ///< fourth electrode (current out)
    Array1<std::int32_t> NodoM;
    Array1<std::int32_t> NodoN;
    Array1<double> Dati;
    Array1<double> Pesi; ///< standard deviations as read; the driver makes them weights
    Array1<double> MisureIP;
    Array1<double> PesiIP; ///< standard deviations as read; the driver makes them weights

    std::int16_t ParolaErrore = kWordNone;

    // Mesh geometry.
    Array1<double> XNodo;
    Array1<double> ZNodo; ///< depth coordinate, measured from the mirror plane z = 0
    double InversoPassoMinimo = 0;

    // Parameter blocks, p = (block column - 1) x RigheParametri + block row.
    std::int32_t ColonneParametri = 0;
    std::int32_t RigheParametri = 0;
    std::int32_t NumParametri = 0;
    Array1<std::int16_t> PrimaColonnaBlocco; ///< cell columns, inclusive
    Array1<std::int16_t> UltimaColonnaBlocco;
    Array1<std::int16_t> PrimaRigaBlocco; ///< cell rows, inclusive
    Array1<std::int16_t> UltimaRigaBlocco;
    Array1<double> Parametri;       ///< multiplier of the reference conductivity
    Array1<double> PesiVerticali;   ///< smoothness weight of the pair (p, p + 1)
    Array1<double> PesiOrizzontali; ///< smoothness weight of the pair (p, p + RigheParametri)
    Array1<double> PesiBase;
    /// The least and the greatest value each block's parameter may take, so that its cells'
    /// resistivities stay within what the data can support; empty: no limits beyond the step.
    Array1<double> ParametriMinimi;
    Array1<double> ParametriMassimi;
    /// The chargeability of each block beyond `CaricabilitaIniziale`, as the chargeability
    /// stage has found it so far, and the least and greatest it may take (empty: no limits).
    Array1<double> BlockChargeability;
    Array1<double> LeastChargeability;
    Array1<double> GreatestChargeability;

    // Run tables.
    Array1<double> NumeriOnda;
    Array1<double> PesiOnda;
    Array1<double> StoriaMisfit = Array1<double>(1, 10);
    Array1<double> LunghezzePasso = Array1<double>(1, 10);
    std::int16_t IndicePasso = 0;
    Array1<double> ParametriPrecedenti;

    // Run driver.
    std::int16_t ContatoreIterazioni = 0; ///< response column of the forward calculation
    std::int16_t FlagSensibilita = 0;     ///< 1: the forward calculation builds the Jacobian
    std::int16_t FlagRispostaIP = 0;      ///< > 0: it builds the chargeability response
    double TipoUscita = 0;                ///< -1 resistivity, +1 chargeability
    std::int64_t ByteAllocati = 0;        ///< memory estimate reported before an inversion
    std::int16_t Full = 0;                ///< the object's switch: -1 solve directly, 0 by CG
    /// True: the run's resistivity stage follows the control file's loop alone, as the engine
    /// once did, for comparisons: the iterative solver stops at a growing residual, the limits
    /// lie kPlainFactor beyond the data and clip the steps, the parameters move without their
    /// bounded coordinates, and the stage ends only below the number of data or at its last
    /// iteration.
    bool PlainLoop = false;

    // Forward calculation, sized by AllocateForwardArrays.
    Array1<double> MatriceBanda; ///< lower band: entry (i, j) at i x (NB - 1) + j, NB = NZ + 2
    Array1<double> VettoreNodi;  ///< right-hand side of one band solve, then its solution
    Array2<double> Potenziali;   ///< (electrode, node) for the wavenumber last processed
    Array1<std::int32_t> NodiElemento = Array1<std::int32_t>(1, 4); ///< increasing corners
    Array2<double> KElemento = Array2<double>(1, 4, 1, 4);          ///< matrix of those corners
    Array1<double> RispostaCalcolata; ///< response being accumulated, per datum
    Array1<double> RispostaModello;   ///< response of the current model, per datum
    Array2<double> StoriaRisposte;    ///< (datum, iteration counter 0 .. 20)
    Array1<double> RispostaIP;        ///< linearised chargeability response, per datum

    // Inversion, sized by AllocateInversionArrays.
    JacobianMatrix Jacobiano;        ///< (datum, block): d response / d ln `Parametri`
    SquareMatrix Normale;            ///< J'WJ: strict upper triangle the reference copy
    Array1<double> DiagonaleNormale; ///< diagonal of J'WJ, per block
    Array1<double> Gradiente;        ///< J'W(d - F), per block
    Array1<double> PesiOriginali;    ///< weights before any reweighting, per datum
    double RipesaturaConclusa = 0;   ///< 1 once the reweighting has converged
    std::int16_t ModoOccam = 0;      ///< 2 resistivity pass, 1 chargeability pass
    double MisfitCorrente = 0;       ///< weighted squared misfit of the current model
    double MisfitObiettivo = 0;      ///< target misfit of the Occam search
    double ValoreProva = 0;          ///< value of the last trial or model-norm term
    double AlfaPrecedente = 0;       ///< `Alfa` before the iteration's search
    Array1<double> Soluzione;        ///< solution of the regularised normal equations
    Array1<double> SoluzioneSalvata;
    Array1<double> LogParametri;             ///< natural logarithms of a parameter vector
    Array1<double> DifferenzeOrizzontali;    ///< weighted differences of the pairs (p, p + R)
    Array1<double> DifferenzeVerticali;      ///< weighted differences of the pairs (p, p + 1)
    Array1<double> TerminiNotiRegolarizzati; ///< right-hand side after regularisation
    Array1<double> Caricabilita; ///< chargeability per cell of the latest chargeability iteration
};

/// Node number of (row, column): (column - 1) x NZ + row.
inline std::int32_t NumeroNodo(const RunState& s, std::int32_t row, std::int32_t column)
{
    return (column - 1) * static_cast<std::int32_t>(s.NZ) + row;
}

/// Cell number of (cell row, cell column): (column - 1) x (NZ - 1) + row.
inline std::int32_t CellNumber(const RunState& s, std::int32_t row, std::int32_t column)
{
    return (column - 1) * (static_cast<std::int32_t>(s.NZ) - 1) + row;
}

} // namespace resivo
