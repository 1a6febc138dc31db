#include "inversion/ControlFileWriter.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextWriter.h"
#include "dataset/ArrayTypes.h"
#include "inversion/ControlFileReader.h"
#include "inversion/LeftOut.h"
#include "inversion/MeshBuilders.h"
#include "platform/MessagePump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace resivo
{

namespace
{

// The array type of the data set as the analysis found it (its first measurement's), not
// the one a pseudosection asked for.
std::int16_t DataArrayType(const DataSet& ds)
{
    return ds.NumMisure >= 1 && ds.Quadripoli.Upper() >= 1 ? ds.Quadripoli.At(1).TipoArray
                                                           : ds.Quadripoli.At(0).TipoArray;
}

// Clears a flag when the scope ends, on every path.
class BusyScope
{
public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
};

// Whether a file is missing or empty: writing it replaces nothing.
bool NothingThere(const std::string& path)
{
    std::error_code error;
    return !std::filesystem::exists(path, error) || std::filesystem::file_size(path, error) == 0;
}

std::string DateText(const LocalDateTime& t)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.Month, t.Day, t.Year);
    return text;
}

bool Has(const std::string& codes, char code)
{
    return codes.find(code) != std::string::npos;
}

int Sign(std::int32_t x)
{
    return (x > 0) - (x < 0);
}

float SignF(float x)
{
    return static_cast<float>((x > 0) - (x < 0));
}

// The current (or potential) electrode of a measurement with one pole: B when A is 0, A when
// B is 0, else electrode 1.
std::int16_t Pole(std::int16_t first, std::int16_t second)
{
    if (first == 0)
    {
        return second;
    }
    if (second == 0)
    {
        return first;
    }
    return 1;
}

bool NoneSkipped(const DataSet& ds, std::initializer_list<std::int16_t> electrodes)
{
    for (const std::int16_t e : electrodes)
    {
        if (ds.Elettrodi.At(e).Skip != 0)
        {
            return false;
        }
    }
    return true;
}

// The skip rule of the measurement's array type; no for a type that is never written.
bool NotSkipped(const DataSet& ds, const DatiQuadripolo& q)
{
    switch (q.TipoArray)
    {
    case kArrayGeneral:
    case kArrayDipoleDipole:
    case kArrayWenner:
    case kArrayWennerSchlumberger:
    case kArrayNestedDipoles:
        return NoneSkipped(ds, {q.M, q.N, q.A, q.B});
    case kArrayPoleDipole:
        return NoneSkipped(ds, {q.M, q.N, Pole(q.A, q.B)});
    case kArrayPolePole:
        return NoneSkipped(ds, {Pole(q.A, q.B), Pole(q.M, q.N)});
    default:
        return false;
    }
}

// Position in the electrode group of the electrodes of one data line.
struct Positions
{
    double M = 0;
    double N = 0;
    double A = 0;
    double B = 0;
};

Positions GroupPositions(const DataSet& ds, const DatiQuadripolo& q, std::int16_t primo,
                         std::int32_t n)
{
    const int s = Sign(static_cast<std::int32_t>(q.M) + q.N - q.A - q.B);
    const auto own = [&](std::int16_t e) { return static_cast<double>(e) - primo + 1; };
    const auto potential = [&](std::int16_t e) { return e != 0 ? own(e) : n + 1.5 + s / 2.0; };
    const auto current = [&](std::int16_t e, std::int16_t other)
    {
        if (e != 0)
        {
            return own(e);
        }
        if (q.TipoArray == kArrayPolePole)
        {
            return n + 1.5 - s / 2.0;
        }
        if (q.TipoArray == kArrayPoleDipole)
        {
            const bool left = ds.RemotoSinistro;
            const bool right = ds.RemotoDestro;
            if (other < q.M && (left || right))
            {
                return n + 1.0;
            }
            if (q.M < other && left && right)
            {
                return n + 2.0;
            }
            if (q.M < other && left != right)
            {
                return n + 1.0;
            }
        }
        return own(e);
    };
    return {potential(q.M), potential(q.N), current(q.A, q.B), current(q.B, q.A)};
}

// The engine takes a position to the nearest whole number, halves to even.
bool InGroup(double position, std::int32_t groupCount)
{
    const double p = RoundHalfEven(position);
    return p >= 1 && p <= groupCount;
}

// The inversion record: 10 resistivity iterations, smoothness weights that follow the
// sensitivities with exponent 0.25, and no robust reweighting (0 passes). The reweighting
// lowers the weight of every datum the model does not fit yet, so a run could end with its
// sum at the number of data while the model missed them, and in the chargeability pass it
// took the weight off the data of a chargeable body after the first iteration.
constexpr const char* kInversionRecord = "1 0.00005 5 0.001 11 10 1 1 2 0 5 0.25 1 1 0 0";

// The column line of a file whose data lines hold their own errors and chargeability.
constexpr const char* kOwnErrorsColumnLine = "2 3 4 5 6 7 8 9 10 11 12 13";

// A datum's chargeability error in the unit of its data line (R x M / 100, M in mV/V):
// sqrt(floor^2 + (relative x M)^2) mV/V, with the configuration's floor in mV/V. A datum
// without a reading (M = 0) gets an error so large that its weight, 1 / error^2, is 0.
double ChargeabilityError(float r, const DatiMisura& m, float relative, float floorMilli)
{
    if (m.M == 0)
    {
        return kNoChargeabilityError;
    }
    const double floor = static_cast<double>(floorMilli) * std::abs(static_cast<double>(r)) / 100.0;
    const double proportional = static_cast<double>(relative) * std::abs(m.IPUsato);
    return std::sqrt(floor * floor + proportional * proportional);
}

// The mesh lays electrodes primo..ultimo side by side by their X: each must stand beyond the
// one before it. Electrodes placed on a grid of rows hold no such line.
void CheckOneLine(const DataSet& ds, std::int16_t primo, std::int16_t ultimo)
{
    if (!ds.DatiSuperficie || ds.DatiCrossHole)
    {
        return;
    }
    const auto where = [&](int e)
    {
        const DatiElettrodo& el = ds.Elettrodi.At(e);
        return "electrode " + std::to_string(e) + " (X " + FormatPattern(el.X, "####0.0#") +
               ", Y " + FormatPattern(el.Y, "####0.0#") + ")";
    };
    const int first = std::max(primo, ds.PrimoElettrodo);
    const int last = std::min(ultimo, ds.UltimoElettrodo);
    for (int e = first + 1; e <= last; ++e)
    {
        if (!(ds.Elettrodi.At(e).X > ds.Elettrodi.At(e - 1).X))
        {
            Raise(ErrorKind::InvalidArgument,
                  where(e) + " does not stand beyond " + where(e - 1) +
                      ": the electrodes lie on no one 2-D line (a grid of rows?), and a control "
                      "file lays them side by side along it");
        }
    }
}

std::string PositionText(double position)
{
    return PlainText(position);
}

void WriteResistivityBlock(TextFileWriter& f, const DataSet& ds, const PanelControls& c)
{
    const std::string background = FormatPattern(ds.RhoBkg, "#####0.##");
    if (!ds.BackgroundInCTL)
    {
        if (c.FixRhochk == 0)
        {
            f.WriteLine("0  0");
            f.WriteLine(background);
            return;
        }
        f.WriteLine("0  1");
        f.WriteLine(background);
        f.WriteLine(FormatPattern(ds.RhoFisso, "#####0.##") + ListText(ds.RhoFNX) +
                    ListText(ds.RhoTNX) + ListText(ds.RhoFNZ) + ListText(ds.RhoTNZ));
        return;
    }
    const Array2<float>& g = ds.GrigliaBkg;
    std::int32_t count = 0;
    for (std::int32_t i = g.Lower(0); i <= g.Upper(0); ++i)
    {
        for (std::int32_t j = g.Lower(1); j <= g.Upper(1); ++j)
        {
            count += g.At(i, j) > 0 ? 1 : 0;
        }
    }
    f.WriteLine("0 " + ListText(count));
    f.WriteLine(background);
    for (std::int32_t i = g.Lower(0); i <= g.Upper(0); ++i)
    {
        for (std::int32_t j = g.Lower(1); j <= g.Upper(1); ++j)
        {
            if (g.At(i, j) > 0)
            {
                const std::int32_t column = ds.CelleBkgSinistra + j;
                f.WriteLine(FormatPattern(g.At(i, j), "#####0.####") + ListText(column) +
                            ListText(column + 1) + ListText(i) + ListText(i + 1));
            }
        }
    }
}

} // namespace

std::string EditorProgram()
{
    const char* editor = std::getenv("RESIVO_EDITOR");
    if (editor != nullptr && *editor != '\0')
    {
        return editor;
    }
    return "xdg-open";
}

ControlFileWriter::ControlFileWriter(InversionPanel& panel, const TabellaMessaggi& messaggi,
                                     const Clock& clock, PanelWait& wait,
                                     ProcessLauncher& processes)
    : panel_(panel), messaggi_(messaggi), clock_(clock), wait_(wait), processes_(processes)
{
}

std::string ControlFileWriter::CreaCTL(std::int16_t& primo, std::int16_t& ultimo,
                                       std::int16_t parte)
{
    // The panel wait lets every command run; a second control-file build on this window
    // would show the panel again and write the file twice, so it is refused.
    written_ = false;
    if (busy_)
    {
        return {};
    }
    BusyScope busy(busy_);
    return Scrivi(primo, ultimo, parte);
}

void ControlFileWriter::Defaults(std::int16_t electrodes)
{
    DataSet& ds = panel_.ds;
    const DefaultInversione& cfg = panel_.settings.DefaultInversione;
    const bool model = cfg.UserModel;
    // The data's own array type: the array type of a pseudosection on screen does not change
    // the cells the panel offers.
    const std::int16_t type = DataArrayType(ds);

    if (!ds.PannelloImpostato)
    {
        if (ds.PseudoInterattivaVisibile || ds.DatiPseudoPronti)
        {
            const float deepest = ds.ProfonditaLivelli.At(ds.NumLivelli, 1);
            ds.ProfonditaEsplorazione =
                ToSingle(ds.DimCellaZ * RoundHalfEven(Divide(deepest, ds.DimCellaZ)));
        }
        else
        {
            ds.ProfonditaEsplorazione =
                ToSingle(static_cast<double>(ds.TipoAcquisizione) * ds.PassoMedio / 6.0);
        }
    }
    if (model)
    {
        ds.ProfonditaEsplorazione = cfg.ExpDepth;
    }
    if (ds.EstensioneBkgSinistra == 0 && ds.EstensioneBkgDestra == 0)
    {
        const float extension = ToSingle(10.0 * (electrodes - 1) * ds.PassoMedio);
        ds.EstensioneBkgSinistra = extension;
        ds.EstensioneBkgDestra = extension;
    }

    const auto remoteDistances = [&]
    {
        const float b = ToSingle(Divide(ds.PassoMedio, ds.CelleXPasso));
        ds.PosRemotoSinistro = PosizioneRemoto(SubInt16(ds.CelleBkgSinistra, ds.NodoRemotoSinistro),
                                               SubInt16(ds.CelleBkgSinistra, ds.CelleXPasso),
                                               ds.EstensioneBkgSinistra - ds.PassoMedio, b) +
                               ds.PassoMedio;
        ds.PosRemotoDestro =
            PosizioneRemoto(SubInt16(SubInt16(ds.NodoRemotoDestro, ds.CelleXPasso), 1),
                            SubInt16(ds.CelleBkgDestra, ds.CelleXPasso),
                            ds.EstensioneBkgDestra - ds.PassoMedio, b) +
            ds.PassoMedio;
    };
    const bool polePole = type == kArrayPolePole;
    if (!ds.PannelloImpostato)
    {
        ds.CelleXPasso = model ? cfg.NCellXSpace : std::int16_t(polePole ? 1 : 2);
        ds.CelleZPrimoPiano =
            model ? cfg.CellZForeg : ToInt16(Divide(ds.ProfonditaEsplorazione, ds.PassoMedio));
        // A foreground of fewer rows cannot follow the data's levels in depth (a shallow
        // line of eight levels got two rows of a whole electrode step each, and both stages
        // fitted it with models far beyond its data).
        if (!model && ds.CelleZPrimoPiano >= 1 && ds.CelleZPrimoPiano < kLeastForegroundRows)
        {
            ds.CelleZPrimoPiano = kLeastForegroundRows;
        }
        ds.CelleZBkg = model ? cfg.CellZBkg : std::int16_t(5);
        ds.CelleBkgSinistra = model ? cfg.CellsBkgLft : std::int16_t(polePole ? 14 : 9);
        ds.CelleBkgDestra = model ? cfg.CellsBkgRgt : std::int16_t(polePole ? 14 : 9);
        if (ds.NodoRemotoSinistro == 0 && ds.NodoRemotoDestro == 0)
        {
            ds.NodoRemotoSinistro = model ? cfg.RemNodeLeft : std::int16_t(2);
            ds.NodoRemotoDestro = model ? cfg.RemNodeRgt : ds.CelleBkgDestra;
        }
        remoteDistances();
        if (Has(ds.TipiArrayPresenti, '5'))
        {
            ds.RemotoSinistro = model ? cfg.RemoteLft : true;
            ds.RemotoDestro = false;
        }
        else if (Has(ds.TipiArrayPresenti, '2'))
        {
            ds.RemotoSinistro = true;
            ds.RemotoDestro = true;
        }
        else
        {
            ds.RemotoSinistro = false;
            ds.RemotoDestro = false;
        }
    }
    else if (model)
    {
        ds.CelleXPasso = cfg.NCellXSpace;
        ds.CelleZPrimoPiano = cfg.CellZForeg;
        ds.CelleZBkg = cfg.CellZBkg;
        ds.CelleBkgSinistra = cfg.CellsBkgLft;
        ds.CelleBkgDestra = cfg.CellsBkgRgt;
        ds.NodoRemotoSinistro = cfg.RemNodeLeft;
        ds.NodoRemotoDestro = cfg.RemNodeRgt;
        remoteDistances();
        ds.RemotoSinistro = cfg.RemoteLft;
        ds.RemotoDestro = cfg.RemoteRgt;
    }

    if (model)
    {
        ds.ProfonditaFissa = cfg.Flat;
        ds.DatiIP = cfg.InvertIP ? 1 : 0;
        ds.CoefficienteErrore = cfg.ErrRho;
        ds.IPBkg = cfg.BkgIP;
        ds.CoefficienteErroreIP = cfg.ErrIP;
        ds.RhoBkg = cfg.BkgRho;
    }
    else
    {
        if (ds.RhoBkg == 0)
        {
            ds.RhoBkg = CalcolaMedianaRho(ds, panel_.settings.LimitiFiltro);
        }
        // Without an error of its own the chargeability data would weigh without bound:
        // the configuration's error stands in.
        if (ds.CoefficienteErroreIP <= 0)
        {
            ds.CoefficienteErroreIP = cfg.ErrIP;
        }
    }
    if (ds.CelleZPrimoPiano < 1)
    {
        // No mesh can be made without a foreground cell row; the user reads why rather than
        // the division that would follow.
        std::string reason = "no foreground cell row";
        if (!model && !ds.PannelloImpostato)
        {
            reason = "the exploration depth of " +
                     FormatPattern(ds.ProfonditaEsplorazione, "####0.0#") +
                     " m is at most half the electrode step of " +
                     FormatPattern(ds.PassoMedio, "####0.0#") + " m: " + reason;
        }
        Raise(ErrorKind::InvalidArgument, reason);
    }
    ds.AltezzaCelleZ = ToSingle(Divide(ds.ProfonditaEsplorazione, ds.CelleZPrimoPiano));
    ds.PannelloConfermato = false;
    ds.PannelloAnnullato = false;
}

std::string ControlFileWriter::Scrivi(std::int16_t& primo, std::int16_t& ultimo, std::int16_t parte)
{
    DataSet& ds = panel_.ds;
    PanelControls& c = panel_.c;
    // A session that ends without a file leaves the window as it found it.
    const PanelSnapshot before(ds, c);
    const std::int16_t primoDato = primo;
    const std::int16_t ultimoDato = ultimo;
    const auto giveBack = [&]
    {
        before.Restore(ds, c);
        c.GridFrameVisible = false;
        c.MeshFrameVisible = false;
        c.Grid1Visible = false;
    };
    std::string root;
    // The file this session writes, known once its name is set.
    std::string target;
    try
    {
        // A data set without measurements has no quadrupole 1: its own type stands in.
        const std::int16_t firstType = ds.Quadripoli.Upper() >= 1 ? ds.Quadripoli.At(1).TipoArray
                                                                  : ds.Quadripoli.At(0).TipoArray;
        if (ds.Quadripoli.At(0).TipoArray == 0)
        {
            ds.Quadripoli.At(0).TipoArray = firstType;
        }
        ds.ElettrodoInizialeCTL = primo;
        ds.ElettrodoFinaleCTL = ultimo;
        if (firstType == kArrayPolePole)
        {
            ds.DimCellaX = ds.PassoMedio;
            ds.DimCellaZ = ds.PassoMedio;
        }
        else
        {
            ds.DimCellaX = ds.PassoMedio / 2.0f;
            ds.DimCellaZ = ds.PassoMedio / 2.0f;
        }
        Defaults(AddInt16(SubInt16(ultimo, primo), 1));
        CheckOneLine(ds, primo, ultimo);

        root = parte == 0 ? ds.RadiceFile : ds.RadiceFile + std::to_string(parte);
        ds.FileCTL = ds.CartellaDati + root + ".CTL";
        target = ds.FileCTL;

        // Panel values read from a control file are kept: its mesh edges already place the
        // remote electrodes, so the remote boxes take their state without the adjustment that
        // checking them runs (it would move an edge by a step at every write and read).
        if (ds.PannelloImpostato && !panel_.settings.DefaultInversione.UserModel)
        {
            c.RmLftChk = ds.RemotoSinistro ? 1 : 0;
            c.RmRgtChk = ds.RemotoDestro ? 1 : 0;
        }
        RiempiGridFrame1(panel_);
        // Values of a control file written or read show as they are in it.
        if (ds.PannelloImpostato)
        {
            ShowDetailsPageValues(panel_);
        }
        else
        {
            RiempiGridFrame2(panel_);
        }

        if (!panel_.settings.DefaultInversione.UserModel)
        {
            c.MeshFrameInFront = false;
            c.GridFrameVisible = true;
            c.MeshFrameVisible = true;
            wait_.Show();
            const PanelWaitEnd end = wait_.Wait();
            if (end == PanelWaitEnd::WindowClosing || ds.PannelloAnnullato ||
                !ds.PannelloConfermato)
            {
                giveBack();
                return root;
            }
        }

        primo = ds.ElettrodoInizialeCTL;
        ultimo = ds.ElettrodoFinaleCTL;
        // A range outside the data set's electrodes, or a foreground without cells, cannot
        // make a mesh: no file.
        if (primo < ds.PrimoElettrodo || ultimo > ds.UltimoElettrodo || primo > ultimo ||
            ds.CelleZPrimoPiano < 1)
        {
            Raise(ErrorKind::InvalidArgument, "electrode range or cell count out of range");
        }
        std::string refusal;
        if (!TargetConfirmed(root, refusal))
        {
            giveBack();
            c.InfoSBPanel1 = refusal;
            return root;
        }
        target = ds.FileCTL;
        CheckOneLine(ds, primo, ultimo);
        CreaFMesh(ds, primo, ultimo);
        CreaIMesh(ds, primo, ultimo);
        WriteFile(primo, ultimo);
        written_ = true;
        // The model of this file stands on its electrodes, which the drawing takes from the
        // section's tag: a window of the line is drawn where the window is.
        SetControlFileElectrodesTag(ds);
        // The status bar's error coefficient is the one of the control file in use.
        ds.AStBarPanel.At(4) = TestoCoefficienteErrore(ds.CoefficienteErrore);
        failedFile_.clear();
        // The panel shows what the file holds from now on.
        ds.PannelloImpostato = true;
    }
    catch (const RuntimeError& e)
    {
        // An older file stays as it was, and so does the panel.
        const std::string file =
            !target.empty()
                ? target
                : ds.CartellaDati +
                      (parte == 0 ? ds.RadiceFile : ds.RadiceFile + std::to_string(parte)) + ".CTL";
        giveBack();
        c.InfoSBPanel1 = "Error Saving " + file + ": " + e.Description();
        failedFile_ = file;
        primo = primoDato;
        ultimo = ultimoDato;
    }
    return root;
}

bool ControlFileWriter::TargetConfirmed(std::string& root, std::string& refusal)
{
    DataSet& ds = panel_.ds;
    if (NothingThere(ds.FileCTL))
    {
        return true;
    }
    const std::optional<std::string> from = ControlFileMadeFrom(ds.FileCTL);
    // The window's own file, the data set's own control file read as data, or a file that
    // names no data file.
    if (!from || SameDataFile(*from, ds.FileDati) || SameDataFile(ds.FileCTL, ds.FileDati))
    {
        return true;
    }
    const std::string& owner = *from;
    refusal = ds.FileCTL + " was made for " + owner + ": not replaced";
    if (dialog_ == nullptr)
    {
        return false;
    }
    // Another line of the same root (or another program) wrote this file: it, and the
    // results named after it, are replaced only when the user says so.
    dialog_->SetDialogTitle(
        "Select New CTL File Name (" + std::filesystem::path(ds.FileCTL).filename().string() +
        " was made for " + std::filesystem::path(owner).filename().string() + ")");
    dialog_->SetFilterN(2);
    dialog_->SetFileName(ds.FileCTL);
    dialog_->FSave();
    const std::string name = dialog_->FileName();
    if (name.empty())
    {
        return false;
    }
    const std::filesystem::path chosen(name);
    ds.FileCTL = chosen.has_extension() ? name : name + ".CTL";
    root = std::filesystem::path(ds.FileCTL).stem().string();
    return true;
}

void ControlFileWriter::WriteFile(std::int16_t primo, std::int16_t ultimo)
{
    DataSet& ds = panel_.ds;
    const PanelControls& c = panel_.c;
    const LimitiFiltro& filtro = panel_.settings.LimitiFiltro;
    const float floorIP = panel_.settings.DefaultInversione.ErrIPFloor > 0
                              ? panel_.settings.DefaultInversione.ErrIPFloor
                              : kDefaultChargeabilityFloor;
    const std::int32_t n = static_cast<std::int32_t>(ultimo) - primo + 1;
    const std::int16_t nx = ds.NodiFMesh.At(1, ds.NumColonneFMesh).Colonna;
    const std::int16_t nz = ds.NodiFMesh.At(ds.NumStratiFMesh, ds.NumColonneFMesh).Riga;
    const bool ip = c.IPchk != 0 && ds.DatiIP == 1;

    TextFileWriter f(ds.FileCTL, TextFileWriter::Mode::Replace);
    f.WriteLine("FILE " + ds.FileDati);
    const LineEnds& ends = ds.CoordinateEstremi;
    const char* coordinate = "#######0.#######";
    f.WriteLine(PrintLine()
                    .Text(DateText(clock_.Now()))
                    .Zone()
                    .Text(FormatPattern(ds.NodoTopografiaZ == 1 ? ds.LimitiDati.At(10) : 0.0f,
                                        "#####0.#####"))
                    .Zone()
                    .Text(FormatPattern(ends.X1, coordinate))
                    .Zone()
                    .Text(FormatPattern(ends.Y1, coordinate))
                    .Zone()
                    .Text(FormatPattern(ends.X2, coordinate))
                    .Zone()
                    .Text(FormatPattern(ends.Y2, coordinate))
                    .Zone()
                    .Number(ends.E1)
                    .Zone()
                    .Number(ends.E2));
    f.WriteLine();
    f.WriteLine(ip ? "1 5 0 0" : "1 0 0 0");
    f.WriteLine();
    f.WriteLine(ListText(nx) + "," + ListText(nz));

    f.WriteLine(ListText(ds.NumColonneFMesh));
    std::string line;
    for (std::int16_t i = 1; i <= ds.NumColonneFMesh; ++i)
    {
        line += ListText(ds.NodiFMesh.At(1, i).Colonna) + " ";
    }
    f.WriteLine(line);
    f.WriteLine(ListText(ds.NumStratiFMesh));
    line.clear();
    for (std::int16_t j = 1; j <= ds.NumStratiFMesh; ++j)
    {
        line += ListText(ds.StratiFMesh.At(j)) + " ";
    }
    f.WriteLine(line);
    f.WriteLine();
    for (std::int16_t j = 1; j <= ds.NumStratiFMesh; ++j)
    {
        PrintLine keyRow;
        for (std::int16_t i = 1; i <= ds.NumColonneFMesh; ++i)
        {
            const NodoFMesh& node = ds.NodiFMesh.At(j, i);
            keyRow
                .Text(FormatPattern(node.X, "#######0.0#") + "," +
                      FormatPattern(node.Z, "#####0.0#"))
                .Zone();
        }
        f.WriteLine(keyRow);
    }
    f.WriteLine();
    f.WriteLine();
    WriteResistivityBlock(f, ds, c);
    f.WriteLine();
    WriteResistivityBlock(f, ds, c);
    f.WriteLine();
    if (ip)
    {
        f.WriteLine("0  0");
        f.WriteLine(ListText(ds.IPBkg));
        f.WriteLine();
    }

    f.WriteLine("1");
    const std::int32_t groupCount = n + (ds.RemotoSinistro ? 1 : 0) + (ds.RemotoDestro ? 1 : 0);
    f.WriteLine(ListText(groupCount));
    for (std::int32_t i = 1; i <= n; ++i)
    {
        f.WriteLine(SignedText(static_cast<std::int32_t>(ds.CelleXPasso) * (i - 1) +
                               ds.CelleBkgSinistra + 1) +
                    ", " + SignedText(ds.NodoElettrodi));
    }
    if (ds.RemotoSinistro)
    {
        f.WriteLine(SignedText(ds.NodoRemotoSinistro) + ", 1");
    }
    if (ds.RemotoDestro)
    {
        f.WriteLine(SignedText(static_cast<std::int32_t>(nx) - ds.CelleBkgDestra - 1 +
                               ds.NodoRemotoDestro) +
                    ", 1");
    }
    f.WriteLine();
    f.WriteLine(kInversionRecord);
    if (ip)
    {
        f.WriteLine("1 0.0002 5 0.01 4 0.01");
    }
    f.WriteLine();
    line.clear();
    for (std::int16_t i = 1; i <= ds.NumBloccoIMeshX; ++i)
    {
        line += ListText(ds.BloccoIMeshX.At(i));
    }
    f.WriteLine(line);
    line.clear();
    for (std::int16_t i = 1; i <= ds.NumBloccoIMeshZ; ++i)
    {
        line += ListText(ds.BloccoIMeshZ.At(i));
    }
    f.WriteLine(line);
    if (ds.NumBloccoIMeshX > 4)
    {
        ds.ModFNX = AddInt16(ds.BloccoIMeshX.At(2), ds.CelleXPasso);
        ds.ModTNX = SubInt16(ds.BloccoIMeshX.At(3), ds.CelleXPasso);
        ds.NumNodiXInversione = ds.BloccoIMeshX.At(4);
    }
    f.WriteLine();
    f.WriteLine("0  0");
    f.WriteLine("1");
    f.WriteLine("100  1  10");
    if (ip)
    {
        f.WriteLine("-1 0.1");
    }
    // With chargeability every data line carries its own errors (flag 0): the chargeability
    // error has a floor, and a datum without a reading is given no weight.
    f.WriteLine(ip ? "0" : "1");
    f.WriteLine("0.00001 " + ListText(ds.CoefficienteErrore));
    if (ip)
    {
        f.WriteLine("0.000001 " + ListText(ds.CoefficienteErroreIP));
    }
    f.WriteLine();
    if (ip)
    {
        // The engine reads twelve positions with own errors and chargeability.
        f.WriteLine(kOwnErrorsColumnLine);
    }
    else if (!TrimSpaces(ds.RigaColonneCTL).empty())
    {
        f.WriteLine(ds.RigaColonneCTL);
    }
    else
    {
        f.WriteLine("2 3 4 5 6 7 8 9 10");
    }
    f.WriteLine();

    std::int32_t written = 0;
    std::int32_t withoutChargeability = 0;
    LeftOutData leftOut;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const DatiQuadripolo& q = ds.Quadripoli.At(i);
        const DatiMisura& m = ds.Misure.At(i);
        const auto inRange = [&](std::int16_t e) { return e == 0 || (e >= primo && e <= ultimo); };
        if (m.OrdineEsclusione != 0)
        {
            leftOut.Add(LeftOutReason::Excluded, i);
            continue;
        }
        if (const std::optional<FilterLimit> limit = FailedFilterLimit(m, q, filtro))
        {
            leftOut.AddFilter(*limit, i);
            continue;
        }
        if (!inRange(q.M) || !inRange(q.N) || !inRange(q.A) || !inRange(q.B))
        {
            leftOut.Add(LeftOutReason::OutsideRange, i);
            continue;
        }
        if (!NotSkipped(ds, q))
        {
            leftOut.Add(LeftOutReason::SkippedElectrode, i);
            continue;
        }
        // V / I has no value without current.
        if (m.I == 0)
        {
            leftOut.Add(LeftOutReason::NoCurrent, i);
            continue;
        }
        const Positions at = GroupPositions(ds, q, primo, n);
        // A position outside the group would end the engine's data or stop its reading.
        if (!InGroup(at.M, groupCount) || !InGroup(at.N, groupCount) ||
            !InGroup(at.A, groupCount) || !InGroup(at.B, groupCount))
        {
            leftOut.Add(LeftOutReason::OutsideGroup, i);
            continue;
        }
        ++written;
        const float r = m.V / m.I;
        const float g = ds.ModelloAbsRho != 0 ? SignF(m.I * m.V * q.K) : 1.0f;
        std::string data = ListText(written);
        for (const double position : {at.M, at.N, at.A, at.B})
        {
            data += " 1 " + PositionText(position);
        }
        if (ip)
        {
            // The value's own error 0 leaves it the error line's.
            data += " " + FormatPattern(g * r, "##0.0#######") + " 0";
            data += " " + (m.M != 0 ? FormatPattern(g * m.IPUsato, "####0.0#######")
                                    : std::string("0.0"));
            data += " " + PlainText(ChargeabilityError(r, m, ds.CoefficienteErroreIP, floorIP));
            data += " " + FormatPattern(g * m.V, "###0.0####");
            withoutChargeability += m.M == 0 ? 1 : 0;
        }
        else
        {
            data += " " + FormatPattern(g * r, "###0.0#######");
            data += " " + FormatPattern(g * m.V, "###0.0####");
            data += " " + FormatPattern(m.I, "##0.#####");
            data += " " + FormatPattern(m.Q, "###0.0####");
        }
        f.WriteLine(data);
    }
    // A file without a datum is no inversion: the engine would refuse it at START. Nothing is
    // written, and the status bar says why.
    if (written == 0)
    {
        Raise(ErrorKind::InvalidArgument,
              leftOut.Count() == 0
                  ? std::string("the data hold no measurement")
                  : "no measurement is left for it (" + std::to_string(leftOut.Count()) +
                        " left out: " + leftOut.Reasons(primo, ultimo) + ")");
    }
    f.Commit();

    ds.AStBarPanel.At(2) = "QP. " + std::to_string(written);
    const std::string withoutIp =
        withoutChargeability > 0
            ? std::to_string(withoutChargeability) +
                  " data without chargeability take no part in the IP inversion"
            : std::string();
    if (leftOut.Count() == 0)
    {
        if (!withoutIp.empty())
        {
            panel_.c.InfoSBPanel1 = withoutIp;
        }
        return;
    }
    // What was left out, why, and where to change it.
    const std::string report =
        leftOut.Report(written, ds.NumMisure, ds.FileCTL, filtro, primo, ultimo);
    // Whatever the share, the status bar says why (the warning below gives the numbers).
    panel_.c.InfoSBPanel1 =
        report.substr(0, report.find(" (numbered")) + ": " + leftOut.Reasons(primo, ultimo);
    if (!withoutIp.empty())
    {
        panel_.c.InfoSBPanel1 += "; " + withoutIp;
    }
    if (ds.NumMisure > 0 && static_cast<float>(written) / static_cast<float>(ds.NumMisure) < 0.95f)
    {
        panel_.ask.MessageBox(messaggi_.At(14) + "\n\n" + report, messaggi_.At(15));
    }
}

void ControlFileWriter::CreaCtlArray()
{
    DataSet& ds = panel_.ds;
    if (busy_)
    {
        return;
    }
    // CreaCTL takes the range into ElettrodoInizialeCTL and ElettrodoFinaleCTL itself.
    std::int16_t primo = ds.PrimoElettrodo;
    std::int16_t ultimo = ds.UltimoElettrodo;
    CreaCTL(primo, ultimo, 0);
    ds.PrimoElettrodo = primo;
    ds.UltimoElettrodo = ultimo;
}

void ControlFileWriter::VisualizzaCTL()
{
    DataSet& ds = panel_.ds;
    if (busy_)
    {
        return;
    }
    std::int16_t primo = ds.PrimoElettrodo;
    std::int16_t ultimo = ds.UltimoElettrodo;
    CreaCTL(primo, ultimo, 0);
    ds.PrimoElettrodo = primo;
    ds.UltimoElettrodo = ultimo;
    PumpMessages();
    // The file name is one argument of its own: blanks and quotes in it need no escaping.
    processes_.RunAndWait({EditorProgram(), {ds.FileCTL}, {}});
    PumpMessages();
}

} // namespace resivo
