#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace resivo::test
{

/// One rectangle of a model block: the value of the cells between node columns c1, c2 and
/// node rows r1, r2.
struct ModelRectangle
{
    double value = 0;
    int c1 = 1;
    int c2 = 1;
    int r1 = 1;
    int r2 = 1;
};

/// A model block of the control file.
struct ModelBlock
{
    enum class Form
    {
        Uniform,   ///< "0" codes: one value for every cell, then the rectangles
        LetterMap, ///< code values, one row of letters per cell row, then the rectangles
        Keep,      ///< "-1" codes: the cells keep what they hold, then the rectangles
    };

    Form form = Form::Uniform;
    double value = 100;                  ///< Uniform: the value of every cell
    std::string valueText;               ///< Uniform: written instead of the value when set
    std::optional<int> codeCount;        ///< LetterMap: header count other than the values'
    std::vector<double> codeValues;      ///< LetterMap: the values of codes 1, 2, ...
    std::vector<std::string> letterRows; ///< LetterMap: one text per cell row, e.g. "1,1,A"
    std::vector<ModelRectangle> rectangles;

    static ModelBlock Uniform(double value, std::vector<ModelRectangle> rectangles = {});
    static ModelBlock LetterMap(std::vector<double> codeValues, std::vector<std::string> rows,
                                std::vector<ModelRectangle> rectangles = {});
    static ModelBlock Keep(std::vector<ModelRectangle> rectangles = {});
};

/// One data line: the positions of its first to fourth electrodes in group 1 (M, N, A, B;
/// a remote may sit at a decimal position such as 43.5) and its values.
struct Datum
{
    double m = 1;
    double n = 2;
    double a = 3;
    double b = 4;
    double value = 1;   ///< field 10: the transfer resistance (or the file's kind of value)
    double ip = 0;      ///< the chargeability value; 0 is written as the text "0.0"
    double v = 0;       ///< potential, written where the layout has it
    double i = 1;       ///< current, written where the layout has it
    double q = 0;       ///< quality, written where the layout has it
    double error = 0;   ///< own error of the value (files with error flag 0)
    double ipError = 0; ///< own error of the chargeability (files with error flag 0)
};

/// What a control file holds, with the control-file writer's defaults for a data set that is
/// not pole-pole: `CelleXPasso` 2, 9 + 9 background cells, 5 background cell rows,
/// extensions of 10 x (n - 1) spacings, key rows on node rows 1, F + 1, F + B + 1.
struct ControlDescription
{
    std::string dataPath = "C:\\Resivo\\Data\\line.dat";
    int flagInversione = 1; ///< 0 writes the forward-run layout
    int iterazioniIP = 0;   ///< above 0 writes the chargeability sections
    int tipoDati = 0;

    // Electrodes, the first at x = 0.
    int electrodes = 48;
    double spacing = 1;
    std::vector<double> elevations;                  ///< one per electrode; empty: all at 0
    std::optional<int> leftRemoteColumn;             ///< node column of a remote electrode on row 1
    std::optional<int> rightRemoteColumn;            ///< node column of a remote electrode on row 1
    std::vector<std::array<int, 2>> extraElectrodes; ///< (node column, node row), after those

    // Mesh, as the mesh and model panel holds it.
    int celleXPasso = 2;
    int celleBkgSinistra = 9;
    int celleBkgDestra = 9;
    int celleZPrimoPiano = 8; ///< F, the foreground cell rows
    int celleZBkg = 5;        ///< B, the background cell rows
    double profonditaEsplorazione = 8;
    bool profonditaFissa = false;
    double dimCellaX = 0;          ///< 0: half the spacing
    double estensioneSinistra = 0; ///< both 0: 10 x (n - 1) x spacing
    double estensioneDestra = 0;
    bool upsideDown = false; ///< every key-node depth negated: a mesh turned upside down

    ModelBlock reference = ModelBlock::Uniform(100);
    ModelBlock start = ModelBlock::Uniform(100);
    ModelBlock chargeability = ModelBlock::Uniform(0.01);
    ModelBlock weights = ModelBlock::Uniform(1);

    std::string inversionRecord = "1 0.00005 5 0.001 11 10 1 1 2 0 5 0.125 1 1 3 0";
    std::string ipRecord = "1 0.0002 5 0.01 4 0.01";
    std::optional<std::array<int, 7>> columnPartition; ///< default: the inversion-mesh builder's
    std::optional<std::array<int, 7>> rowPartition;
    int flagErrori = 1;
    std::string erroreAssoluto = "0.00001";    ///< first item of the error line, as written
    float coefficienteErrore = 0.01f;          ///< relative error of the values
    std::string erroreAssolutoIP = "0.000001"; ///< first item of the chargeability error line
    float coefficienteErroreIP = 0.02f;
    std::string columnLine; ///< empty: positions 2 to 9, 10, 11, 12 or 13 as the layout needs

    std::vector<Datum> data;
};

/// The key nodes as the file gives them (coordinates rounded as written).
struct KeyMesh
{
    int nx = 0;
    int nz = 0;
    std::vector<int> columns; ///< node column of each key column
    std::vector<int> rows;    ///< node row of each key row
    /// x[row][column], z[row][column], 0-based key row and key column.
    std::vector<std::vector<double>> x;
    std::vector<std::vector<double>> z;
};

KeyMesh KeyNodes(const ControlDescription& d);
std::array<int, 7> ColumnPartition(const ControlDescription& d);
std::array<int, 7> RowPartition(const ControlDescription& d);

/// The lines of the control file, without line ends.
std::vector<std::string> ControlFileLines(const ControlDescription& d);

/// Writes lines as a control file: CR LF after each, Windows-1252.
void WriteControlLines(const std::string& path, const std::vector<std::string>& lines);

/// Writes the control file that the description gives.
void WriteControlFile(const std::string& path, const ControlDescription& d);

/// Dipole-dipole data over electrodes 1 .. electrodes: a = 1, n = 1 .. levels, current pair
/// (A, B) = (k, k + 1) and potential pair (M, N) = (k + 1 + n, k + 2 + n), value 0.
std::vector<Datum> DipoleDipole(int electrodes, int levels);

enum class ArrayKind
{
    DipoleDipole,       ///< from left to right B, A, M, N: A = B + a, M = A + n a, N = M + a
    WennerSchlumberger, ///< from left to right A, M, N, B: M = A + n a, N = M + a, B = N + n a
};

/// The quadrupoles of an array over electrodes 1 .. electrodes, for the apertures a = 1 ..
/// apertures and the levels n = 1 .. levels, wherever the line is long enough: by aperture,
/// then level, then first electrode. Values 0.
std::vector<Datum> Quadrupoles(ArrayKind kind, int electrodes, int apertures, int levels);

} // namespace resivo::test
