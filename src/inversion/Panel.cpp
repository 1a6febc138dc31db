/*
 * Moves the inversion settings between the data set and the panel's boxes, and runs its buttons
 * and check boxes. A fill function writes state into the boxes and a matching read function parses
 * them back, with one pair for the base page, one for the mesh details page and one for the table
 * of background cells. Default regions on the details page derive from base values, so the base
 * page is read first. A read raises on a refused box; the handlers that use it catch this and show
 * the reason. Snapshots hold the state for putting a session back.
 */
#include "inversion/Panel.h"

#include "common/Error.h"
#include "common/FileTypes.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "inversion/Background.h"
#include "shell/ConfigForm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace resivo
{

namespace
{

// Bounds the search in AggiustaRemoto, which might otherwise never come within its tolerance.
constexpr int kAdjustmentSteps = 10000;
constexpr const char* kRemoteWarningTitle = "Warning Remote Electrode";

std::int16_t IntegerBox(const std::string& text, std::string_view name)
{
    return IntegerBoxValue(text, name);
}

float SingleBox(const std::string& text, std::string_view name)
{
    return SingleBoxValue(text, name);
}

bool Contains(const std::string& text, char code)
{
    return text.find(code) != std::string::npos;
}

// A box refused by a read: its reason, and the value it would have changed stays.
void Refused(InversionPanel& p, const RuntimeError& e)
{
    p.ask.MessageBox(e.Description() + "; the value is kept.", panel_text::kGridFrame,
                     MessageButtons::Ok, MessageIcon::Exclamation);
}

// Runs a step and reports whether it finished, so a handler can hold back what must not follow a
// refusal. Nothing is rolled back here: the data stays whole because the page reads parse their
// boxes before they store. Exceptions other than RuntimeError pass through.
template <class Step> bool Guarded(InversionPanel& p, Step&& step)
{
    try
    {
        step();
        return true;
    }
    catch (const RuntimeError& e)
    {
        Refused(p, e);
        return false;
    }
}

// Finds the background extension that puts the chosen remote node at the wanted distance. The
// distance follows from the extension through PosizioneRemoto, so the extension is scaled by 1% at
// a time until the two agree. The box then shows the distance reached, which can differ a little
// from the one typed.
void AggiustaRemoto(InversionPanel& p, bool left)
{
    DataSet& ds = p.ds;
    // A reference into the data set: each step of the search is stored at once, and a search that
    // raises leaves the last extension it tried.
    float& extension = left ? ds.EstensioneBkgSinistra : ds.EstensioneBkgDestra;
    const char* side = left ? "Left" : "Right";
    try
    {
        const std::int16_t cells =
            IntegerBox(left ? p.c.CellsBkgLftTxt : p.c.CellsBkgRgtTxt, "Cells Bkg.");
        const std::int16_t node = static_cast<std::int16_t>(
            std::abs(IntegerBox(left ? p.c.RemNodeLeftTxt : p.c.RemNodeRgtTxt, "Remote node")));
        const float wanted =
            std::abs(SingleBox(left ? p.c.RemoteLftPosTxt : p.c.RemoteRgtPosTxt, "Remote Pos."));
        const float b = ToSingle(Divide(ds.PassoMedio, ds.CelleXPasso));
        // Left nodes are counted from the outer edge inwards and right nodes outwards from the
        // electrodes, hence two formulas for the position k in the progression. With 20 cells and
        // 2 cells per spacing, left node 5 gives k = 15 and right node 16 gives k = 13.
        const std::int16_t k =
            left ? SubInt16(cells, node) : SubInt16(SubInt16(node, ds.CelleXPasso), 1);
        const std::int16_t n = SubInt16(cells, ds.CelleXPasso);
        // One mean spacing is taken off before the progression and added back after it. The
        // extension has to stay above PassoMedio, since the progression takes the logarithm of
        // their difference.
        const auto distance = [&]
        { return PosizioneRemoto(k, n, extension - ds.PassoMedio, b) + ds.PassoMedio; };
        float current = distance();
        // The direction is chosen once, before the loop. Growing towards 500, the search stops at
        // the first distance of about 487.8 or more; shrinking towards 500, at about 512.8 or
        // less.
        const double factor = wanted <= current ? 0.99 : 1.01;
        for (int steps = 0;; ++steps)
        {
            if (steps == kAdjustmentSteps)
            {
                Raise(ErrorKind::Overflow, "the remote electrode cannot be placed");
            }
            // The extension moves before the first comparison, so even a position that already
            // fits is shifted by one step.
            extension = ToSingle(factor * extension);
            current = distance();
            if (ToSingle(Divide(std::abs(current - wanted), std::abs(current))) <= 0.025f)
            {
                break;
            }
        }
        (left ? p.c.RemoteLftPosTxt : p.c.RemoteRgtPosTxt) =
            FormatPattern(current, left ? "#####.#" : "######.#");
        p.c.InfoSBPanel1 = std::string("Remote ") + side + " set at " + SignedText(current) +
                           " on bkg node n." + SignedText(node);
    }
    catch (const RuntimeError&)
    {
        p.c.InfoSBPanel1 = std::string("Error Setting Remote ") + side;
    }
}

// Gives the stored state behind a check box by reference, so that ImpostaSpunta can compare it and
// change it. The block model case leaves the switch to the last return, which gives the function a
// result on every path.
std::int16_t& CheckState(PanelControls& c, PanelCheck check)
{
    switch (check)
    {
    case PanelCheck::RmLftChk:
        return c.RmLftChk;
    case PanelCheck::RmRgtChk:
        return c.RmRgtChk;
    case PanelCheck::MeshDetailsChk:
        return c.MeshDetailsChk;
    case PanelCheck::BlockModelChk:
        break;
    }
    return c.BlockModelChk;
}

void ShowDetailsPage(InversionPanel& p)
{
    // The base page goes first because the default regions use its cell counts and electrode
    // range. A refused box raises here, before the details page comes to the front.
    LeggiGridFrame1(p);
    RiempiGridFrame2(p);
    p.c.MeshFrameInFront = true;
}

// Refuses an error coefficient of 0 or less: the box shows the value kept.
void CheckCoefficient(float value, std::string& box, float kept, const char* name)
{
    if (value <= 0.0f)
    {
        // The box is put back before the raise, so it already shows the kept value when the
        // message appears.
        box = SignedText(kept);
        Raise(ErrorKind::InvalidArgument, std::string(name) + " must be above 0");
    }
}

// Step 1 of RiempiGridFrame2: the regions derived from the base page.
void DefaultRegions(DataSet& ds)
{
    // With 10 background cells on the left, 2 cells per spacing and electrodes 1 to 48, the
    // modelled columns are 11 to 105, the mesh columns of the first and last electrode. Ten
    // foreground cells give rows 1 to 11. The fixed resistivity region covers the same columns but
    // row 1 alone.
    ds.ModFNZ = 1;
    ds.ModTNZ = AddInt16(ds.CelleZPrimoPiano, 1);
    ds.ModFNX = AddInt16(ds.CelleBkgSinistra, 1);
    // The product is formed in double, so a large range reaches the conversion as a number and
    // does not wrap on the way.
    ds.ModTNX = ToInt16(static_cast<double>(ds.ElettrodoFinaleCTL - ds.ElettrodoInizialeCTL) *
                            ds.CelleXPasso +
                        ds.CelleBkgSinistra + 1);
    ds.RhoFNZ = 1;
    ds.RhoTNZ = 1;
    ds.RhoFNX = ds.ModFNX;
    ds.RhoTNX = ds.ModTNX;
}

} // namespace

// Copies field by field, so a setting added to the panel has to be added here too, or a snapshot
// will not bring it back. Measurements and electrodes stay out, and so do the two flags that say
// whether the panel was confirmed or cancelled: restoring a snapshot leaves those as they are.
void CopyPanelState(DataSet& to, const DataSet& from)
{
    to.ElettrodoInizialeCTL = from.ElettrodoInizialeCTL;
    to.ElettrodoFinaleCTL = from.ElettrodoFinaleCTL;
    to.CelleXPasso = from.CelleXPasso;
    to.CelleBkgSinistra = from.CelleBkgSinistra;
    to.CelleBkgDestra = from.CelleBkgDestra;
    to.PosRemotoSinistro = from.PosRemotoSinistro;
    to.PosRemotoDestro = from.PosRemotoDestro;
    to.NodoRemotoSinistro = from.NodoRemotoSinistro;
    to.NodoRemotoDestro = from.NodoRemotoDestro;
    to.RemotoSinistro = from.RemotoSinistro;
    to.RemotoDestro = from.RemotoDestro;
    to.EstensioneBkgSinistra = from.EstensioneBkgSinistra;
    to.EstensioneBkgDestra = from.EstensioneBkgDestra;
    to.ProfonditaEsplorazione = from.ProfonditaEsplorazione;
    to.CelleZPrimoPiano = from.CelleZPrimoPiano;
    to.CelleZBkg = from.CelleZBkg;
    to.AltezzaCelleZ = from.AltezzaCelleZ;
    to.ProfonditaFissa = from.ProfonditaFissa;
    to.RhoBkg = from.RhoBkg;
    to.IPBkg = from.IPBkg;
    to.CoefficienteErrore = from.CoefficienteErrore;
    to.CoefficienteErroreIP = from.CoefficienteErroreIP;
    to.NodoElettrodi = from.NodoElettrodi;
    to.NodoTopografiaZ = from.NodoTopografiaZ;
    to.ModFNZ = from.ModFNZ;
    to.ModTNZ = from.ModTNZ;
    to.ModFNX = from.ModFNX;
    to.ModTNX = from.ModTNX;
    to.RhoFNZ = from.RhoFNZ;
    to.RhoTNZ = from.RhoTNZ;
    to.RhoFNX = from.RhoFNX;
    to.RhoTNX = from.RhoTNX;
    to.RhoFisso = from.RhoFisso;
    to.IPFisso = from.IPFisso;
    to.ModelloAbsRho = from.ModelloAbsRho;
    to.PannelloImpostato = from.PannelloImpostato;
    to.BackgroundInCTL = from.BackgroundInCTL;
    to.InvertIPUnticked = from.InvertIPUnticked;
    to.DimCellaX = from.DimCellaX;
    to.DimCellaZ = from.DimCellaZ;
    to.NumColonneFMesh = from.NumColonneFMesh;
    to.ColonneFMesh = from.ColonneFMesh;
    to.NumStratiFMesh = from.NumStratiFMesh;
    to.StratiFMesh = from.StratiFMesh;
    to.NodiFMesh = from.NodiFMesh;
    to.NumBloccoIMeshX = from.NumBloccoIMeshX;
    to.NumBloccoIMeshZ = from.NumBloccoIMeshZ;
    to.BloccoIMeshX = from.BloccoIMeshX;
    to.BloccoIMeshZ = from.BloccoIMeshZ;
    to.IMeshCreata = from.IMeshCreata;
    to.NumNodiXInversione = from.NumNodiXInversione;
    to.GrigliaBkg = from.GrigliaBkg;
    to.NumCelleBkg = from.NumCelleBkg;
    to.BlocchiBkg = from.BlocchiBkg;
}

namespace
{

// What a panel session may change beyond the panel state: the names and what the mesh
// builder sets.
void CopyNamesAndMesh(DataSet& to, const DataSet& from)
{
    CopyPanelState(to, from);
    to.FileCTL = from.FileCTL;
    to.FileDati = from.FileDati;
    to.CartellaDati = from.CartellaDati;
    to.RadiceFile = from.RadiceFile;
    to.EstensioneDati = from.EstensioneDati;
    to.FileIMARho = from.FileIMARho;
    to.FileIMAIP = from.FileIMAIP;
    to.DatiIP = from.DatiIP;
    // The array type of entry 0 is the one thing taken from the quadripoles; the rest of that
    // table is left alone. Both data sets need an entry 0.
    to.Quadripoli.At(0).TipoArray = from.Quadripoli.At(0).TipoArray;
    to.Topografia = from.Topografia;
    to.TopografiaLetta = from.TopografiaLetta;
    to.QuotaFondoImpostata = from.QuotaFondoImpostata;
}

} // namespace

// The electrodes' bottom elevations are kept apart from the copied state, as a plain list that
// starts at the lower bound of Elettrodi, because building the mesh overwrites them in the
// electrodes themselves.
PanelSnapshot::PanelSnapshot(const DataSet& ds, const PanelControls& c) : controls_(c)
{
    CopyNamesAndMesh(state_, ds);
    for (std::ptrdiff_t e = ds.Elettrodi.Lower(); e <= ds.Elettrodi.Upper(); ++e)
    {
        bottoms_.push_back(ds.Elettrodi.At(e).ZB);
    }
}

void PanelSnapshot::Restore(DataSet& ds, PanelControls& c) const
{
    CopyNamesAndMesh(ds, state_);
    // Electrodes that another command added or removed meanwhile keep what they hold.
    for (std::size_t i = 0; i < bottoms_.size(); ++i)
    {
        const std::ptrdiff_t e = ds.Elettrodi.Lower() + static_cast<std::ptrdiff_t>(i);
        if (e <= ds.Elettrodi.Upper())
        {
            ds.Elettrodi.At(e).ZB = bottoms_[i];
        }
    }
    // Texts and check states go back to the snapshot, but what is visible, which page is in front
    // and the status text stay as they are now. The current controls therefore have to be saved
    // before the assignment overwrites them.
    const PanelControls shown = c;
    c = controls_;
    c.GridFrameVisible = shown.GridFrameVisible;
    c.MeshFrameVisible = shown.MeshFrameVisible;
    c.MeshFrameInFront = shown.MeshFrameInFront;
    c.Grid1Visible = shown.Grid1Visible;
    c.InfoSBPanel1 = shown.InfoSBPanel1;
}

// Geometric progression in which k = 2 gives b and k = n + 1 gives a. With a = 16, b = 1 and n =
// 5, g is ln 2 and c0 is 0.5, so k = 4 gives 4. The ratio a / b must be positive and n must not be
// 1, where the divisor is 0.
float PosizioneRemoto(std::int16_t k, std::int16_t n, float a, float b)
{
    const double g = Divide(Log(Divide(a, b)), static_cast<double>(n) - 1.0);
    const double c0 = Divide(b, Exp(g));
    return ToSingle(c0 * Exp((static_cast<double>(k) - 1.0) * g));
}

// Solves the same progression for the exponent, which is one less than the k of PosizioneRemoto:
// with a = 16, b = 1 and n = 5, x = 4 gives 3. Here a and b must also differ, or g is 0 and
// divides the last term.
std::int16_t NodoRemoto(float x, float a, float b, std::int16_t n)
{
    const double g = Divide(Log(Divide(a, b)), static_cast<double>(n) - 1.0);
    const double c0 = Divide(b, Exp(g));
    return ToInt16(Divide(Log(Divide(x, c0)), g));
}

// Median of the positive resistivities whose Q lies within the filter, both limits included. The
// other filter limits and the skip state play no part. An even count takes the mean of the middle
// two, so 10, 20, 40, 80 gives 30. The result -999 says that no measurement qualified.
float CalcolaMedianaRho(const DataSet& ds, const LimitiFiltro& filtro)
{
    std::vector<float> taken;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const DatiMisura& m = ds.Misure.At(i);
        if (m.Q >= filtro.QMin && m.Q <= filtro.QMax && m.Rho > 0)
        {
            taken.push_back(m.Rho);
        }
    }
    if (taken.empty())
    {
        return -999.0f;
    }
    std::sort(taken.begin(), taken.end());
    const std::size_t count = taken.size();
    if (count % 2 == 1)
    {
        return taken[count / 2];
    }
    return (taken[count / 2 - 1] + taken[count / 2]) / 2.0f;
}

// Changes the box alone; RhoBkg takes the value the next time LeggiGridFrame1 runs.
void AggiornaBkgRho(InversionPanel& p)
{
    p.c.BkgRhoTxt = FormatPattern(CalcolaMedianaRho(p.ds, p.settings.LimitiFiltro), "#####0.0#");
}

void SetRemote(InversionPanel&) {}

void RiempiGridFrame1(InversionPanel& p)
{
    const DataSet& ds = p.ds;
    PanelControls& c = p.c;
    c.NelLbl = "N. of Elect.              " +
               SignedText(static_cast<std::int32_t>(ds.UltimoElettrodo) - ds.PrimoElettrodo + 1);
    c.EiniTxt = SignedText(ds.ElettrodoInizialeCTL);
    c.EfinTxt = SignedText(ds.ElettrodoFinaleCTL);
    c.SpaceLbl = "Spacing                   " + SignedText(ds.PassoMedio);
    c.NCellXSpaceTxt = SignedText(ds.CelleXPasso);
    c.CellsBkgLftTxt = SignedText(ds.CelleBkgSinistra);
    c.CellsBkgRgtTxt = SignedText(ds.CelleBkgDestra);
    c.RemoteLftPosTxt = FormatPattern(ds.PosRemotoSinistro, "#####.#");
    c.RemoteRgtPosTxt = FormatPattern(ds.PosRemotoDestro, "#####.#");
    c.RemNodeLeftTxt = SignedText(ds.NodoRemotoSinistro);
    c.RemNodeRgtTxt = SignedText(ds.NodoRemotoDestro);
    // Has to come after the cell, position and node boxes are filled. A check that changes runs
    // its click handler, and ticking it starts the remote adjustment, which reads those boxes and
    // can change the extension in the data set.
    ImpostaSpunta(p, PanelCheck::RmLftChk, ds.RemotoSinistro ? 1 : 0);
    ImpostaSpunta(p, PanelCheck::RmRgtChk, ds.RemotoDestro ? 1 : 0);
    c.DepthTxt = SignedText(ds.ProfonditaEsplorazione);
    c.CellZForegTxt = SignedText(ds.CelleZPrimoPiano);
    c.CellZBkgTxt = SignedText(ds.CelleZBkg);
    c.HCelleZTxt = SignedText(ds.AltezzaCelleZ);
    c.FlatChk = ds.ProfonditaFissa ? 1 : 0;
    // The configuration's own model inverts chargeability as the configuration says.
    const bool userChoice = ds.InvertIPUnticked && !p.settings.DefaultInversione.UserModel;
    c.IPchk = ds.DatiIP == 1 && !userChoice ? 1 : 0;
    c.BkgChk = ds.BackgroundInCTL ? 1 : 0;
    c.BkgRhoTxt = FormatPattern(ds.RhoBkg, "#####0.##");
    c.ErrCTxt = SignedText(ds.CoefficienteErrore);
    // The data set holds a fraction and the box shows it times 100, so 0.05 appears as 5;
    // LeggiGridFrame1 divides by 100 again.
    c.BkgIPtxt = FormatPattern(ds.IPBkg * 100.0f, "####0.##");
    c.ErrIPtxt = SignedText(ds.CoefficienteErroreIP);
    c.CTLNameCmdToolTip = "CTL out -> " + ds.FileCTL;
    c.CTLNameCmdTag = ds.FileCTL;
}

// Takes the base page into the data set in three stages: parse the boxes, check the two error
// coefficients, store. The remote electrode warnings come last, so whatever they say, the values
// of the page are already stored.
void LeggiGridFrame1(InversionPanel& p)
{
    DataSet& ds = p.ds;
    const PanelControls& c = p.c;
    // Every box is read before any value changes, so a refused box leaves the state whole.
    const std::int16_t first = IntegerBox(c.EiniTxt, "first electrode");
    const std::int16_t last = IntegerBox(c.EfinTxt, "last electrode");
    const std::int16_t step = IntegerBox(c.NCellXSpaceTxt, "Cells / Spacing");
    const std::int16_t left = IntegerBox(c.CellsBkgLftTxt, "Cells Bkg. Lft.");
    const std::int16_t right = IntegerBox(c.CellsBkgRgtTxt, "Cells Bkg. Rgt.");
    const float posLeft = SingleBox(c.RemoteLftPosTxt, "Remote Lft. Pos.");
    const float posRight = SingleBox(c.RemoteRgtPosTxt, "Remote Rgt. Pos.");
    const std::int16_t nodeLeft = IntegerBox(c.RemNodeLeftTxt, "left remote node");
    const std::int16_t nodeRight = IntegerBox(c.RemNodeRgtTxt, "right remote node");
    const float depth = SingleBox(c.DepthTxt, "Exp. Depth");
    const std::int16_t foreground = IntegerBox(c.CellZForegTxt, "Cells Z. Foreg.");
    const std::int16_t background = IntegerBox(c.CellZBkgTxt, "Cells Z. Bkg.");
    const float height = SingleBox(c.HCelleZTxt, "cell height");
    const float rho = SingleBox(c.BkgRhoTxt, "Bkg. Rho");
    const float error = SingleBox(c.ErrCTxt, "Err. Rho");
    const float ip = ToSingle(SingleBox(c.BkgIPtxt, "Bkg. IP") / 100.0);
    const float errorIP = SingleBox(c.ErrIPtxt, "Err. IP");
    // A coefficient of 0 would weigh its data without bound: the inversion means nothing.
    CheckCoefficient(error, p.c.ErrCTxt, ds.CoefficienteErrore, "Err. Rho");
    CheckCoefficient(errorIP, p.c.ErrIPtxt, ds.CoefficienteErroreIP, "Err. IP");

    ds.ElettrodoInizialeCTL = first;
    ds.ElettrodoFinaleCTL = last;
    ds.CelleXPasso = step;
    ds.CelleBkgSinistra = left;
    ds.CelleBkgDestra = right;
    ds.PosRemotoSinistro = posLeft;
    ds.PosRemotoDestro = posRight;
    ds.NodoRemotoSinistro = nodeLeft;
    ds.NodoRemotoDestro = nodeRight;
    ds.ProfonditaEsplorazione = depth;
    ds.CelleZPrimoPiano = foreground;
    ds.CelleZBkg = background;
    ds.AltezzaCelleZ = height;
    ds.RemotoSinistro = c.RmLftChk != 0;
    ds.RemotoDestro = c.RmRgtChk != 0;
    ds.ProfonditaFissa = c.FlatChk != 0;
    ds.RhoBkg = rho;
    ds.CoefficienteErrore = error;
    ds.IPBkg = ip;
    ds.CoefficienteErroreIP = errorIP;

    // Arrays with this code need both remote electrodes. A missing one brings a message and
    // nothing more: no setting is changed and the read still succeeds.
    if (Contains(ds.TipiArrayPresenti, '2'))
    {
        if (ds.RemotoSinistro && !ds.RemotoDestro)
        {
            p.ask.MessageBox("Set the Rgt remote electrode", kRemoteWarningTitle);
        }
        else if (!ds.RemotoSinistro && ds.RemotoDestro)
        {
            p.ask.MessageBox("Set the Lft remote electrode", kRemoteWarningTitle);
        }
        else if (!ds.RemotoSinistro && !ds.RemotoDestro)
        {
            p.ask.MessageBox("Set the remote electrodes", kRemoteWarningTitle);
        }
    }
    // Here one remote electrode is enough. The side without one takes the extension and node of
    // the other side, while its check state stays off. The boxes show the copied node after the
    // next RiempiGridFrame1.
    if (Contains(ds.TipiArrayPresenti, '5'))
    {
        if (ds.RemotoSinistro && !ds.RemotoDestro)
        {
            ds.EstensioneBkgDestra = ds.EstensioneBkgSinistra;
            ds.NodoRemotoDestro = ds.NodoRemotoSinistro;
        }
        else if (!ds.RemotoSinistro && ds.RemotoDestro)
        {
            ds.EstensioneBkgSinistra = ds.EstensioneBkgDestra;
            ds.NodoRemotoSinistro = ds.NodoRemotoDestro;
        }
        else if (!ds.RemotoSinistro && !ds.RemotoDestro)
        {
            p.ask.MessageBox("Set a remote electrode", kRemoteWarningTitle);
        }
    }
}

// Works in two passes: the first finds the smallest pseudo-depth among the usable measurements,
// the second gathers the resistivities at that depth and takes their median. Skipped measurements,
// resistivities not above 0 and depths that are not finite are left out of both. Without a usable
// measurement least stays infinite, nothing is gathered and the result is empty.
std::optional<float> ShallowestLevelMedian(const DataSet& ds)
{
    float least = std::numeric_limits<float>::infinity();
    const auto inUse = [&](const DatiMisura& m)
    { return m.OrdineEsclusione == 0 && m.Rho > 0.0f && std::isfinite(m.ZPseudo); };
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const DatiMisura& m = ds.Misure.At(i);
        if (inUse(m))
        {
            least = std::min(least, std::abs(m.ZPseudo));
        }
    }
    std::vector<float> values;
    // Lets depths that differ by rounding count as one level. The margin grows with the spacing
    // but not below 0.001: a spacing of 5 gives 0.005, a spacing of 0.5 gives 0.001.
    const float tolerance = 1e-3f * std::max(1.0f, ds.PassoMedio);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const DatiMisura& m = ds.Misure.At(i);
        if (inUse(m) && std::abs(m.ZPseudo) - least <= tolerance)
        {
            values.push_back(m.Rho);
        }
    }
    if (values.empty())
    {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1
               ? values[half]
               : ToSingle((static_cast<double>(values[half - 1]) + values[half]) / 2.0);
}

void RiempiGridFrame2(InversionPanel& p)
{
    // With a background in the control file the stored regions are kept; otherwise each fill
    // replaces them with the defaults, including any that were typed in.
    if (!p.ds.BackgroundInCTL)
    {
        DefaultRegions(p.ds);
    }
    ShowDetailsPageValues(p);
}

// Writes the details page from the data set without deriving regions first, for use when the
// stored ones should show as they are.
void ShowDetailsPageValues(InversionPanel& p)
{
    const DataSet& ds = p.ds;
    PanelControls& c = p.c;
    c.ElecOnNodetxt = SignedText(ds.NodoElettrodi);
    c.TopoOnNodeTxt = SignedText(ds.NodoTopografiaZ);
    c.Mod_FNZ_txt = TrimmedText(ds.ModFNZ);
    c.Mod_TNZ_txt = TrimmedText(ds.ModTNZ);
    c.Mod_FNX_txt = TrimmedText(ds.ModFNX);
    c.Mod_TNX_txt = TrimmedText(ds.ModTNX);
    c.Rho_FNZ_txt = TrimmedText(ds.RhoFNZ);
    c.Rho_TNZ_txt = TrimmedText(ds.RhoTNZ);
    c.Rho_FNX_txt = TrimmedText(ds.RhoFNX);
    c.Rho_TNX_txt = TrimmedText(ds.RhoTNX);
    // The box does not show the stored RhoFisso but a fresh suggestion: the median of the
    // shallowest level, or RhoBkg when there is none. A LeggiGridFrame2 that follows stores this
    // suggestion as RhoFisso.
    c.Fix_Rho_txt = FormatPattern(ShallowestLevelMedian(ds).value_or(ds.RhoBkg), "#####0.0#");
    c.Fix_IP_txt = SignedText(ds.IPFisso);
    c.AbsRhoChk = ds.ModelloAbsRho != 0 ? 1 : 0;
}

// Parses its boxes before storing any of them, as the base page does, so a refusal leaves the
// regions unchanged. Fix IP is stored as typed, without the division by 100 that Bkg. IP gets.
void LeggiGridFrame2(InversionPanel& p)
{
    DataSet& ds = p.ds;
    const PanelControls& c = p.c;
    const std::int16_t electrodes = IntegerBox(c.ElecOnNodetxt, "Electrodes on node Z");
    const std::int16_t topography = IntegerBox(c.TopoOnNodeTxt, "Topography on node Z");
    const std::int16_t modFNZ = IntegerBox(c.Mod_FNZ_txt, "Modeling From Node Z");
    const std::int16_t modTNZ = IntegerBox(c.Mod_TNZ_txt, "Modeling To Node Z");
    const std::int16_t modFNX = IntegerBox(c.Mod_FNX_txt, "Modeling From Node X");
    const std::int16_t modTNX = IntegerBox(c.Mod_TNX_txt, "Modeling To Node X");
    const float rho = SingleBox(c.Fix_Rho_txt, "Fix Rho Value");
    const std::int16_t rhoFNZ = IntegerBox(c.Rho_FNZ_txt, "Fix Rho From Node Z");
    const std::int16_t rhoTNZ = IntegerBox(c.Rho_TNZ_txt, "Fix Rho To Node Z");
    const std::int16_t rhoFNX = IntegerBox(c.Rho_FNX_txt, "Fix Rho From Node X");
    const std::int16_t rhoTNX = IntegerBox(c.Rho_TNX_txt, "Fix Rho To Node X");
    const float ip = SingleBox(c.Fix_IP_txt, "Fix IP Value");
    ds.NodoElettrodi = electrodes;
    ds.NodoTopografiaZ = topography;
    ds.ModFNZ = modFNZ;
    ds.ModTNZ = modTNZ;
    ds.ModFNX = modFNX;
    ds.ModTNX = modTNX;
    ds.RhoFisso = rho;
    ds.RhoFNZ = rhoFNZ;
    ds.RhoTNZ = rhoTNZ;
    ds.RhoFNX = rhoFNX;
    ds.RhoTNX = rhoTNX;
    ds.IPFisso = ip;
    ds.ModelloAbsRho = c.AbsRhoChk;
}

// Lays out the table in which background resistivities are typed, one cell per foreground mesh
// cell, and fills in the values stored earlier. Both pages are read first because the size depends
// on them: 10 foreground cells, 48 electrodes and 2 cells per spacing give 11 rows and 95 columns,
// headers included.
void ConfiguraGridModello(InversionPanel& p)
{
    LeggiGridFrame1(p);
    LeggiGridFrame2(p);
    const DataSet& ds = p.ds;
    GridTable& g = p.Grid1;
    // The tag marks the table as holding the block model; LeggiGridModello does nothing without
    // it.
    g.Tag = "modello";
    const std::int32_t rows = static_cast<std::int32_t>(ds.CelleZPrimoPiano) + 1;
    const std::int32_t columns =
        static_cast<std::int32_t>(ds.UltimoElettrodo - ds.PrimoElettrodo) * ds.CelleXPasso + 1;
    g.Resize(rows, columns);
    for (std::int32_t col = 0; col < g.Columns(); ++col)
    {
        g.SetColWidth(col, 600);
        g.SetColAlignment(col, 6);
        // Column headers are distances along the line: with a spacing of 5 and 2 cells per
        // spacing, column 3 reads 5.00. Column 0 gets a meaningless negative number in this loop,
        // which the "Rho" label below replaces.
        g.SetText(0, col,
                  FormatPattern(ToSingle(Divide((col - 1.0) * ds.PassoMedio, ds.CelleXPasso)),
                                "###0.00"));
        if (g.Rows() > 1)
        {
            g.SetText(1, col, "");
        }
    }
    for (std::int32_t r = 1; r < g.Rows(); ++r)
    {
        g.SetText(r, 0, FormatPattern(ToSingle((r - 1.0) * ds.AltezzaCelleZ), "##0.00"));
    }
    g.SetText(0, 0, "Rho");
    const Array2<float>& bkg = ds.GrigliaBkg;
    // A stored grid whose upper bounds are both below 2 counts as none.
    if (bkg.Upper(0) < 2 && bkg.Upper(1) < 2)
    {
        return;
    }
    // The stored grid covers just the rectangle that held values, and the table may have another
    // size since then, so the loops run over the part that both have in common.
    for (std::int32_t r = std::max<std::int32_t>(1, bkg.Lower(0));
         r <= std::min<std::int32_t>(g.Rows() - 1, bkg.Upper(0)); ++r)
    {
        for (std::int32_t col = std::max<std::int32_t>(1, bkg.Lower(1));
             col <= std::min<std::int32_t>(g.Columns() - 1, bkg.Upper(1)); ++col)
        {
            // Cells without a positive value stay blank, the form in which LeggiGridModello takes
            // them as not set.
            if (bkg.At(r, col) > 0)
            {
                g.SetText(r, col, FormatPattern(bkg.At(r, col), "#####0.00"));
            }
        }
    }
}

// Reads the typed table back and stores the smallest rectangle that holds its positive cells.
// Values at row 2, column 5 and row 4, column 3 give a grid of rows 2 to 4 and columns 3 to 5,
// with the cells between them included.
void LeggiGridModello(InversionPanel& p)
{
    GridTable& g = p.Grid1;
    if (g.Tag != "modello")
    {
        return;
    }
    DataSet& ds = p.ds;
    const std::int32_t rows = g.Rows();
    const std::int32_t columns = g.Columns();
    const auto value = [&](std::int32_t r, std::int32_t col)
    { return ToSingle(LeadingNumber(g.Text(r, col))); };
    std::int32_t count = 0;
    // The bounds start crossed, minimum at the far end and maximum at 1, so the first positive
    // cell sets them all. If none is found in a table with more than one row or column of cells,
    // they stay crossed and GrigliaBkg is not replaced.
    std::int32_t rmin = rows - 1;
    std::int32_t rmax = 1;
    std::int32_t cmin = columns - 1;
    std::int32_t cmax = 1;
    for (std::int32_t r = 1; r < rows; ++r)
    {
        for (std::int32_t col = 1; col < columns; ++col)
        {
            if (value(r, col) > 0)
            {
                ++count;
                rmin = std::min(rmin, r);
                rmax = std::max(rmax, r);
                cmin = std::min(cmin, col);
                cmax = std::max(cmax, col);
            }
        }
    }
    ds.NumCelleBkg = count;
    if (rmax >= rmin && cmax >= cmin)
    {
        Array2<float> bkg(rmin, rmax, cmin, cmax);
        for (std::int32_t r = rmin; r <= rmax; ++r)
        {
            for (std::int32_t col = cmin; col <= cmax; ++col)
            {
                bkg.At(r, col) = value(r, col);
            }
        }
        ds.GrigliaBkg = std::move(bkg);
    }
    // Shrinks the table once its values are stored; ConfiguraGridModello sizes it anew the next
    // time.
    g.Resize(1, 1);
}

void AggiustaRemotoSinistro(InversionPanel& p)
{
    AggiustaRemoto(p, true);
}

void AggiustaRemotoDestro(InversionPanel& p)
{
    AggiustaRemoto(p, false);
}

// Changes a check box from code with the effect of a click: the handler runs, but not when the
// state is already the wanted one.
void ImpostaSpunta(InversionPanel& p, PanelCheck check, std::int16_t state)
{
    std::int16_t& current = CheckState(p.c, check);
    if (current == state)
    {
        return;
    }
    // Stored before the handler is called, because the handlers decide what to do by looking at
    // this state.
    current = state;
    switch (check)
    {
    case PanelCheck::RmLftChk:
        RmLftChk_Click(p);
        break;
    case PanelCheck::RmRgtChk:
        RmRgtChk_Click(p);
        break;
    case PanelCheck::MeshDetailsChk:
        MeshDetailsChk_Click(p);
        break;
    case PanelCheck::BlockModelChk:
        BlockModelChk_Click(p);
        break;
    }
}

void OkCmd_Click(InversionPanel& p)
{
    const bool read = Guarded(p,
                              [&]
                              {
                                  LeggiGridFrame1(p);
                                  // With the details box unticked the regions are derived again
                                  // from the base values just read and then taken in through the
                                  // boxes, which also renews RhoFisso. With it ticked they stay as
                                  // they were last read, and the details boxes are not read here.
                                  if (p.c.MeshDetailsChk == 0)
                                  {
                                      RiempiGridFrame2(p);
                                      LeggiGridFrame2(p);
                                  }
                              });
    // After a refusal the panel stays open and unconfirmed, so the user can correct the box.
    if (!read)
    {
        return;
    }
    // The choice stays for the next panel; without chargeability the box holds none.
    if (p.ds.DatiIP == 1)
    {
        p.ds.InvertIPUnticked = p.c.IPchk == 0;
    }
    p.ds.PannelloConfermato = true;
    // Both pages close and give the section back.
    p.c.GridFrameVisible = false;
    p.c.MeshFrameVisible = false;
    p.c.Grid1Visible = false;
}

// Marks the panel as cancelled and hides it. No value is put back here; that is what
// PanelSnapshot::Restore is able to do.
void CancCmd_Click(InversionPanel& p)
{
    p.ds.PannelloAnnullato = true;
    p.c.GridFrameVisible = false;
    p.c.MeshFrameVisible = false;
    p.c.Grid1Visible = false;
}

void MeshDetailsCmd_Click(InversionPanel& p)
{
    Guarded(p, [&] { ShowDetailsPage(p); });
}

void MeshDetailsChk_Click(InversionPanel& p)
{
    // Unticking the box does nothing by itself; the way back to the base page is CTLCmd_Click.
    if (p.c.MeshDetailsChk != 0)
    {
        Guarded(p, [&] { ShowDetailsPage(p); });
    }
}

void CTLCmd_Click(InversionPanel& p)
{
    // Unticking the block model runs its handler, which stores the typed cells before the table is
    // hidden. If the box was already off no handler runs, so the next line hides the table in
    // either case.
    ImpostaSpunta(p, PanelCheck::BlockModelChk, 0);
    p.c.Grid1Visible = false;
    // The base page comes forward only after the details were accepted; a refused box keeps the
    // details page in front with the typed text.
    if (Guarded(p, [&] { LeggiGridFrame2(p); }))
    {
        RiempiGridFrame1(p);
        p.c.MeshFrameInFront = false;
    }
}

// Ticking lays out the table and shows it if both pages could be read; unticking stores its cells
// and hides it. After a refusal the box stays ticked while the table stays as it was.
void BlockModelChk_Click(InversionPanel& p)
{
    if (p.c.BlockModelChk != 0)
    {
        if (Guarded(p, [&] { ConfiguraGridModello(p); }))
        {
            p.c.Grid1Visible = true;
        }
        return;
    }
    LeggiGridModello(p);
    p.c.Grid1Visible = false;
}

void BkgChk_Click(InversionPanel& p)
{
    CTLconBkg(p.ds);
    // The box follows what CTLconBkg left in the data set rather than the click itself, so the two
    // agree even if the state did not change.
    p.c.BkgChk = p.ds.BackgroundInCTL ? 1 : 0;
}

// Ticking starts the adjustment; unticking leaves the extension where it is. No Guarded is needed,
// since AggiustaRemoto catches its own run-time errors and reports them in the status bar.
void RmLftChk_Click(InversionPanel& p)
{
    if (p.c.RmLftChk != 0)
    {
        AggiustaRemotoSinistro(p);
    }
}

void RmRgtChk_Click(InversionPanel& p)
{
    if (p.c.RmRgtChk != 0)
    {
        AggiustaRemotoDestro(p);
    }
}

void CellBox_KeyPress(InversionPanel& p, CellBox box, int keyAscii)
{
    // 13 is the Enter key. Other keys leave the data set alone, so a half-typed number is not
    // taken.
    if (keyAscii != 13)
    {
        return;
    }
    DataSet& ds = p.ds;
    const PanelControls& c = p.c;
    Guarded(p,
            [&]
            {
                // Stores the one box in which Enter was pressed; its neighbours wait for the next
                // full read of the page. A refused number raises before the assignment, so the old
                // value stays.
                switch (box)
                {
                case CellBox::NCellXSpaceTxt:
                    ds.CelleXPasso = IntegerBox(c.NCellXSpaceTxt, "Cells / Spacing");
                    break;
                case CellBox::CellsBkgLftTxt:
                    ds.CelleBkgSinistra = IntegerBox(c.CellsBkgLftTxt, "Cells Bkg. Lft.");
                    break;
                case CellBox::CellsBkgRgtTxt:
                    ds.CelleBkgDestra = IntegerBox(c.CellsBkgRgtTxt, "Cells Bkg. Rgt.");
                    break;
                case CellBox::CellZForegTxt:
                    ds.CelleZPrimoPiano = IntegerBox(c.CellZForegTxt, "Cells Z. Foreg.");
                    break;
                case CellBox::CellZBkgTxt:
                    ds.CelleZBkg = IntegerBox(c.CellZBkgTxt, "Cells Z. Bkg.");
                    break;
                }
            });
}

bool CTLNameCmd_Click(InversionPanel& p, SaveOpen& dialog)
{
    dialog.SetDialogTitle("Select New CTL File Name");
    dialog.SetFilterN(2);
    dialog.SetFileName(dialog.FileName());
    dialog.FSave();
    const std::string name = dialog.FileName();
    // An empty name leaves FileCTL and the button's texts unchanged, and the caller learns this
    // from the false result.
    if (name.empty())
    {
        return false;
    }
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    // A dot counts as the start of an extension only after the last slash: "data.v2/line1" has
    // none and gets one added, "data/line1.ctl" is kept as it is.
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    // The filter is asked again after the dialog has run, so the added extension follows the
    // filter the dialog then holds, not the 2 set above.
    p.ds.FileCTL = hasExtension ? name : name + "." + EstensioneFile(dialog.FilterN());
    p.c.CTLNameCmdToolTip = "CTL out -> " + p.ds.FileCTL;
    p.c.CTLNameCmdTag = p.ds.FileCTL;
    return true;
}

} // namespace resivo
