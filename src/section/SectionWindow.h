#pragma once

#include "common/ColourTable.h"
#include "common/UniformRandom.h"
#include "dataset/DataSet.h"
#include "platform/Picture.h"
#include "platform/Prompts.h"
#include "plot/AsseCartesiano.h"
#include "plot/ScalaColori.h"
#include "shell/Messaggi.h"
#include "shell/SharedSettings.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace resivo
{

/// Width and height of a control in twips.
struct TwipsSize
{
    double Width = 0.0;
    double Height = 0.0;
};

/// Width and height of an electrode marker of the topography strip, in the strip's user units
/// (both positive).
struct MarkerSize
{
    double Width = 0.0;
    double Height = 0.0;
};

/// What an electrode marker of the topography strip shows and where it stands (its top-left
/// corner in the strip's user units).
struct MarkerPlace
{
    double Left = 0.0;
    double Top = 0.0;
    std::string ToolTip;
    std::string Caption;
    std::string Tag;
    /// Red; otherwise the system's window-text colour.
    bool Red = false;
};

/// The data-set window as the section drawing sees it: its data set, its pictures, colour
/// scales and axes, the controls the drawing shows, hides and writes, and the window's own
/// operations that the drawing calls. The window owns everything it returns.
class SectionWindow
{
public:
    virtual ~SectionWindow() = default;

    virtual DataSet& Data() = 0;
    /// The program's settings: names and units of the quantities, PuntiPerCella.
    virtual const SharedSettings& Settings() const = 0;
    /// The shared colour tables.
    virtual const TabellaColori& Colori() const = 0;
    /// True: logarithms in base 10 (the shared InterruttoreLog).
    virtual bool InterruttoreLog() const = 0;
    /// Asks the user (input boxes of the size commands).
    virtual Prompts& Ask() = 0;

    /// The section picture and the topography strip.
    virtual Picture& PicBlock() = 0;
    virtual Picture& PicTom() = 0;
    /// The window's six colour scales.
    virtual std::span<ScalaColori> ScaleColori() = 0;
    /// The distance and depth axes: empty until first used, then kept for the window's life.
    virtual std::unique_ptr<AsseCartesiano>& AsseXSezione() = 0;
    virtual std::unique_ptr<AsseCartesiano>& AsseZSezione() = 0;

    virtual void SetPicBlockVisible(bool visible) = 0;
    /// A drawing of the section begins: one whose cells are still being painted elsewhere is
    /// out of date. Nothing by default.
    virtual void NuovoDisegno() {}
    /// Whether the last layout showed the "Reset Zoom" button Rcmd (the layout's own word,
    /// not the widget's, which is false while the window is hidden).
    virtual bool RcmdVisible() const = 0;
    /// The full window layout, which draws the strip and the section again; false when it
    /// failed and changed nothing.
    virtual bool RidisponiFinestra() = 0;
    /// Sizes of PicBlock and of its container PicCont, in twips.
    virtual TwipsSize PicBlockSize() const = 0;
    virtual TwipsSize PicContSize() const = 0;
    /// Gives PicBlock a new size in twips.
    virtual void SetPicBlockSize(TwipsSize size) = 0;
    /// Scroll offsets from the scroll bars (and FinestraPseudoIA).
    virtual void AggiustaFinestra() = 0;

    /// Panel `panel` of the window's status bar AStBar.
    virtual void SetAStBarPanel(int panel, const std::string& text) = 0;
    /// Panel 1 of the main window's general status bar InfoSB.
    virtual void SetInfoSBPanel1(const std::string& text) = 0;
    /// Hides framePS(0), the template of the pseudosection point boxes.
    virtual void HideFramePS0() = 0;
    /// The Tag of SP(0) (the drawn cell height) and of GridFrame ("1" one grid column per
    /// spacing, else "0"), as the drawing writes them before painting.
    virtual void SetSP0Tag(const std::string& text) = 0;
    virtual void SetGridFrameTag(const std::string& text) = 0;

    /// Whether marker `e` of EL is loaded, its size, its place and its visibility.
    virtual bool HasMarker(int e) const = 0;
    virtual MarkerSize ELSize(int e) const = 0;
    virtual void PlaceMarker(int e, const MarkerPlace& place) = 0;
    virtual void SetMarkerVisible(int e, bool visible) = 0;
    /// The user labels rhoc have moved: the window shows them where they now stand.
    virtual void ShowLabels() {}

    /// The program's one generator of the contour nudges; never re-seeded.
    virtual UniformRandom& Random() = 0;
    /// The scale whose events the window handles (LSCE), and pointing it at scale `scale`.
    virtual ScalaColori& LSCE() = 0;
    virtual void SetLSCE(std::int16_t scale) = 0;

    /// The contours of the shared contour setting TestoContour over PicBlock: the automatic
    /// levels, or SingleContour for every listed level.
    virtual void ContourP();
    /// One contour at `level` (value-plane units) over PicBlock.
    virtual void SingleContour(float level);
    /// Hides the level lines of the interactive pseudosection: nothing until it is there.
    virtual void CancellaLineeLivello() {}
    /// Draws the interactive pseudosection again (argument 0: no zoom step): nothing until it
    /// is there.
    virtual void DisegnaPseudoIAZoom(int /*zoom*/) {}
    /// The pseudosection steps that the interactive pseudosection command runs: the requested
    /// type, the points, the boxes hidden, and the set-up and drawing; nothing until there.
    virtual void ImpostaArray(std::int16_t /*code*/) {}
    virtual void CreaDatiPseudoSezione() {}
    virtual void FrameNonVisibili(std::int32_t /*n*/) {}
    virtual void CreaPseudoSezioneInterattiva() {}

    // The mouse on the section picture.
    /// The shared message table; by default the program's English texts.
    virtual const TabellaMessaggi& Messaggi() const;
    /// Size that a floating label of PicBlock (Rholbl, GeoLbl, an element of rhoc) takes when
    /// it shows `caption`, in PicBlock's user units, both positive. By default the caption's
    /// text extent on PicBlock.
    virtual MarkerSize LabelSize(const std::string& caption);
    /// Rholbl, GeoLbl or Shape1 has changed: the window shows them as the data set says.
    virtual void ShowPointerLabels() {}
    /// Loads the result file of `kind` ("" the data set's default) and redraws: nothing here.
    virtual void CaricaRisultatoIMA(const std::string& /*kind*/) {}
    /// Takes back the last skip step of the data: nothing here.
    virtual void UnDoSkipDato() {}
    /// Ctrl+Z: takes back the last edit of the data; here the last skip step.
    virtual void AnnullaUltimaModifica() { UnDoSkipDato(); }
};

} // namespace resivo
