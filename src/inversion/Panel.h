#pragma once

#include "dataset/DataSet.h"
#include "dataset/GridTable.h"
#include "platform/Prompts.h"
#include "shell/SaveOpen.h"
#include "shell/SharedSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{

/// What the controls of the mesh and model panel hold: text boxes as their text, check
/// boxes as their state (0 or 1), labels as their caption, and which frames show. The window
/// copies this into its controls after every call and the user's edits back before one.
struct PanelControls
{
    // Base page GridFrame, "Inversion Parameters".
    std::string NelLbl;
    std::string SpaceLbl;
    std::string EiniTxt;
    std::string EfinTxt;
    std::string NCellXSpaceTxt;
    std::string CellsBkgLftTxt;
    std::string CellsBkgRgtTxt;
    std::string RemoteLftPosTxt;
    std::string RemoteRgtPosTxt;
    std::string RemNodeLeftTxt;
    std::string RemNodeRgtTxt;
    std::string DepthTxt;
    std::string CellZForegTxt;
    std::string CellZBkgTxt;
    std::string HCelleZTxt;
    std::string BkgRhoTxt;
    std::string ErrCTxt;
    std::string BkgIPtxt;
    std::string ErrIPtxt;
    std::int16_t RmLftChk = 0;
    std::int16_t RmRgtChk = 0;
    std::int16_t FlatChk = 0;
    std::int16_t IPchk = 0;
    std::int16_t BkgChk = 0;
    std::int16_t MeshDetailsChk = 0;
    /// Tool tip and tag of the button CTLNameCmd: "CTL out -> " & FileCTL, and FileCTL.
    std::string CTLNameCmdToolTip;
    std::string CTLNameCmdTag;

    // Details page MeshFrame, "Mesh Details".
    std::string ElecOnNodetxt;
    std::string TopoOnNodeTxt;
    std::string Mod_FNZ_txt;
    std::string Mod_TNZ_txt;
    std::string Mod_FNX_txt;
    std::string Mod_TNX_txt;
    std::string Rho_FNZ_txt;
    std::string Rho_TNZ_txt;
    std::string Rho_FNX_txt;
    std::string Rho_TNX_txt;
    std::string Fix_Rho_txt;
    std::string Fix_IP_txt;
    std::int16_t FixRhochk = 0;
    std::int16_t FixIPChk = 0;
    std::int16_t AbsRhoChk = 0;
    std::int16_t BlockModelChk = 0;

    bool GridFrameVisible = false;
    bool MeshFrameVisible = false;
    /// MeshFrame lies in front of GridFrame.
    bool MeshFrameInFront = false;
    bool Grid1Visible = false;

    /// Text for panel 1 of the main window's status bar, left by the remote adjustment; the
    /// window shows it and clears it.
    std::string InfoSBPanel1;
};

/// The check boxes whose state, when an operation sets it, counts as a click.
enum class PanelCheck
{
    RmLftChk,
    RmRgtChk,
    MeshDetailsChk,
    BlockModelChk,
};

/// The five cell boxes that store their number at once on Enter.
enum class CellBox
{
    NCellXSpaceTxt,
    CellsBkgLftTxt,
    CellsBkgRgtTxt,
    CellZForegTxt,
    CellZBkgTxt,
};

/// The panel of one data-set window: its state (in the data set), its controls, the table
/// Grid1, the settings and the prompts. Everything referred to must outlive the object.
struct InversionPanel
{
    DataSet& ds;
    PanelControls& c;
    GridTable& Grid1;
    const SharedSettings& settings;
    Prompts& ask;
};

/// Captions and tool tips of the panel's controls, as the window shows them.
namespace panel_text
{
inline constexpr const char* kGridFrame = "Inversion Parameters";
inline constexpr const char* kMeshFrame = "Mesh Details";
inline constexpr const char* kRemoteLftPosTip = "Distance from the first electrode";
inline constexpr const char* kRemoteRgtPosTip = "Distance from last electrode ";
inline constexpr const char* kBkgRhoTip = "Background Rho: default is median of apparent Rho";
} // namespace panel_text

/// Copies the panel state (the values of both pages and what the writer derives from them,
/// PannelloImpostato among them), the key-node mesh, the inversion blocks and the
/// background model from `from` into `to`.
void CopyPanelState(DataSet& to, const DataSet& from);

/// What a session of the panel, and the control file it writes, may change in a window: the
/// panel state (CopyPanelState), the control file's name, the name space that "CTL Name"
/// moves, DatiIP, the data set's array type, the topography points and the electrodes'
/// bottoms the mesh builder sets, and the controls. Taken when the session starts; put
/// back when it ends without a file (Cancel, the window closing, a failed write).
class PanelSnapshot
{
public:
    PanelSnapshot(const DataSet& ds, const PanelControls& c);
    /// Puts everything back but which frames show.
    void Restore(DataSet& ds, PanelControls& c) const;

private:
    DataSet state_{0};
    std::vector<float> bottoms_;
    PanelControls controls_;
};

/// Distance of node k in the geometric progression of n steps from b to a (k = 2 gives b,
/// k = n + 1 gives a). Raises on an arithmetic failure (a ratio not above 0, n = 1).
float PosizioneRemoto(std::int16_t k, std::int16_t n, float a, float b);
/// Node index of distance x in that progression, rounded half to even.
std::int16_t NodoRemoto(float x, float a, float b, std::int16_t n);

/// Median apparent resistivity of the data's shallowest level (the measurements in use at the
/// least pseudo-depth), whether a pseudosection is drawn or not; none without such data.
std::optional<float> ShallowestLevelMedian(const DataSet& ds);
/// Median apparent resistivity of the measurements whose Q lies within the filter's Q
/// limits and whose Rho is above 0; -999 when there is none.
float CalcolaMedianaRho(const DataSet& ds, const LimitiFiltro& filtro);
/// Shows that median in BkgRhoTxt ("#####0.0#").
void AggiornaBkgRho(InversionPanel& p);
/// Does nothing.
void SetRemote(InversionPanel& p);

/// Copy the panel state into the base page; a remote check box that changes counts as its
/// click.
void RiempiGridFrame1(InversionPanel& p);
/// Copy the base page into the panel state, then warn about missing remote electrodes. A
/// box whose number does not fit its value raises the overflow error before anything
/// changes; so does an error coefficient ("Err. Rho", "Err. IP") of 0 or less, whose box
/// then shows its old value again.
void LeggiGridFrame1(InversionPanel& p);
/// Derive the default regions (unless a background model is set), then fill the details
/// page.
void RiempiGridFrame2(InversionPanel& p);
/// Fill the details page with the regions as they are.
void ShowDetailsPageValues(InversionPanel& p);
/// Copy the details page into the panel state; raises like LeggiGridFrame1.
void LeggiGridFrame2(InversionPanel& p);
/// Read both pages, set Grid1 up as the block-model table (tag "modello") and show
/// GrigliaBkg in it.
void ConfiguraGridModello(InversionPanel& p);
/// Read the block-model table back into GrigliaBkg and NumCelleBkg, then shrink Grid1 to
/// 1 x 1. Nothing happens unless Grid1's tag is "modello".
void LeggiGridModello(InversionPanel& p);

/// Move the left (right) mesh edge until the remote node lies at the wanted distance. After
/// 10,000 steps, or on an arithmetic failure, InfoSBPanel1 says "Error Setting Remote
/// Left" ("... Right") and the extension keeps the last value reached.
void AggiustaRemotoSinistro(InversionPanel& p);
void AggiustaRemotoDestro(InversionPanel& p);

/// Sets a check box; when its state changes this runs its click handler.
void ImpostaSpunta(InversionPanel& p, PanelCheck check, std::int16_t state);

/// Event handlers. A box refused by a read shows its reason and the handler stops there.
/// OK reads the base page (and, unless MeshDetailsChk is ticked, the details take their
/// defaults), keeps the "Invert IP" choice and closes both pages; Cancel closes them and
/// reads nothing.
void OkCmd_Click(InversionPanel& p);
void CancCmd_Click(InversionPanel& p);
void MeshDetailsCmd_Click(InversionPanel& p);
void MeshDetailsChk_Click(InversionPanel& p);
void CTLCmd_Click(InversionPanel& p);
void BlockModelChk_Click(InversionPanel& p);
/// "Rho Bkg. Model": flips BackgroundInCTL (CTLconBkg), which the box then shows.
void BkgChk_Click(InversionPanel& p);
void RmLftChk_Click(InversionPanel& p);
void RmRgtChk_Click(InversionPanel& p);
/// A key typed in a cell box: Enter (13) stores the box's number at once.
void CellBox_KeyPress(InversionPanel& p, CellBox box, int keyAscii);
/// Asks for the control-file name with `dialog`; true when FileCTL changed (the window then
/// brings its name space up to date). A name without extension takes the chosen filter's.
bool CTLNameCmd_Click(InversionPanel& p, SaveOpen& dialog);

} // namespace resivo
