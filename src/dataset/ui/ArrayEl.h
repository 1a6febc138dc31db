#pragma once

#include "common/Clock.h"
#include "dataset/DataSet.h"
#include "dataset/GridTable.h"
#include "dataset/TableEditing.h"
#include "dataset/ViewSettings.h"
#include "dataset/WindowLayout.h"
#include "dataset/ui/EngineThread.h"
#include "engine/Inversione2D.h"
#include "export/EsportaBMP.h"
#include "export/ExportConventions.h"
#include "export/ProjectFile.h"
#include "import/LoadResult.h"
#include "inversion/ControlFileWriter.h"
#include "inversion/Panel.h"
#include "inversion/ui/InversionPages.h"
#include "platform/Timer.h"
#include "platform/ui/ImagePicture.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/StatusBar.h"
#include "plot/ColourScaleCommands.h"
#include "pseudo/PseudoToolWindow.h"
#include "section/SectionWindow.h"
#include "section/StripEditing.h"
#include "shell/ChildWindow.h"
#include "shell/FattoriProfondita.h"
#include "shell/OperationTable.h"
#include "shell/ProgramContext.h"
#include "view3d/SliceStore.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace resivo
{

class ArrayEl;
class InteractiveWindow;

/// The drawing of a data-set window's topography strip and section. The window calls only
/// these two; the default draws nothing.
class ArrayElDrawing
{
public:
    virtual ~ArrayElDrawing() = default;
    /// Draws the section into PicBlock (the shorter form while Ridimensionamento is set).
    virtual void DisegnaSezione(ArrayEl& window) = 0;
    /// The same drawing with its cells painted away from the window's thread; by default the
    /// drawing above.
    virtual void DisegnaSezioneFuoriLoop(ArrayEl& window) { DisegnaSezione(window); }
    /// Draws the topography strip PicTom and places the electrode markers EL.
    virtual void DisegnaTopografia(ArrayEl& window, bool flag) = 0;
};

/// The window's own drawing: the section and the strip drawn by the section module.
class SectionDrawing : public ArrayElDrawing
{
public:
    void DisegnaSezione(ArrayEl& window) override;
    void DisegnaSezioneFuoriLoop(ArrayEl& window) override;
    void DisegnaTopografia(ArrayEl& window, bool flag) override;
};

/// How a data-set window reads its file: the loader chosen by the extension or the
/// instrument type (CaricaFileDati by default), then the analysis (AnalisiFile by default).
struct DataSetLoading
{
    std::function<LoadResult(DataSet& ds, std::string_view tipoStrumento, Prompts& prompts)> Load;
    std::function<bool(DataSet& ds, const FattoriProfondita& fattori)> Analyse;
};

/// The loading that a program uses: CaricaFileDati and AnalisiFile.
DataSetLoading StandardDataSetLoading();

/// Makes the engine object by its registered class name; null when it cannot.
using EngineFactory = std::function<std::unique_ptr<Inversione2D>(std::string_view name)>;

/// What a data-set window is made with besides the program's context. Empty members take
/// their defaults: the standard loading, CreateComponent, the real left mouse button and
/// SectionDrawing.
struct ArrayElSeams
{
    DataSetLoading Loading;
    EngineFactory CreateEngine;
    /// Whether the left mouse button is held now.
    std::function<bool()> LeftButtonHeld;
    std::unique_ptr<ArrayElDrawing> Drawing;
};

/// The data-set window: one data set, its controls and its lifecycle. It loads on its first
/// activation the file that the main window's DialogoFile and TipoStrumento named when the
/// window was made, analyses it, names itself, lays itself out and shows what the analysis
/// found; later activations only name it in the main status bar. It is a child of an MDI
/// frame, tagged "array", and lays out only while a data-set window is the active child.
class ArrayEl : public QWidget,
                public ChildWindow,
                public Aggiornamento3D,
                private Inversione2DEvents
{
    Q_OBJECT

public:
    /// The named operations of every data-set window, which the main window's commands call
    /// (the list lies in ArrayElOperations.cpp). Tests may add or remove fakes.
    static OperationTable<ArrayEl>& Operations();
    /// The kind as the main window's enabling sees it: tag "array" and the operations above.
    static ChildKind Kind();

    std::string KindTag() const override;
    std::string Caption() const override;
    bool EditsNotWritten() const override;
    /// A data or electrode table shown is taken back (as its panel's second click does)
    /// before any command but the tables' own: the pictures come back, and the command works
    /// on the data as edited. False when the table's rows cannot be taken back.
    bool CommandStarts(const std::string& operation) override;
    bool Offers(const std::string& name) const override;
    void Call(const std::string& name, const OperationArgs& args) override;
    std::optional<std::string> ControlTag(const std::string& control) const override;
    std::optional<std::string> ReadingFailure() const override { return readingFailure_; }

    /// Width of GridFrame and MeshFrame, the inversion set-up panels, in twips.
    static constexpr double kSetUpPanelWidth = 3600.0;
    /// Interval of Timer1, in milliseconds.
    static constexpr int kResizeTimerInterval = 50;

    /// The load step (Form_Load). `frame` is the MDI frame that holds the window and
    /// `infoSB` its general status bar; the context must outlive the window.
    ArrayEl(ProgramContext& context, MdiFrame& frame, StatusBar& infoSB, ArrayElSeams seams = {});
    ~ArrayEl() override;

    /// The main window's "Batch Inversion": the batch list of the frame's child windows in
    /// their order (BatchListPath), then the batch program from the program's folder; a
    /// start that fails is shown in panel 1 of `infoSB`.
    static void LanciaInversioneBatch(const MdiFrame& frame, ProgramContext& context,
                                      StatusBar& infoSB);
    /// Registers the above as the main window's procedure "LanciaInversioneBatch" and
    /// updates its commands; `Frame` is the main window.
    template <class Frame>
    static void RegistraLanciaInversioneBatch(Frame& frame, ProgramContext& context)
    {
        frame.Procedures().Add("LanciaInversioneBatch", [&context](Frame& w, const OperationArgs&)
                               { LanciaInversioneBatch(w, context, *w.InfoSB); });
        frame.UpdateEnabling();
    }

    /// Makes a data-set window for the file that DialogoFile names, adds it to the frame as
    /// a child tagged "array", shows and activates it; the activation loads it.
    static ArrayEl* Open(ProgramContext& context, MdiFrame& frame, StatusBar& infoSB,
                         ArrayElSeams seams = {});

    /// The activation step: the first one reads and analyses the file; every one names the
    /// window in InfoSB panel 1 (the first keeps a load or analysis failure there instead).
    void Form_Activate();
    /// The resize step, once the data are loaded: Ridimensionamento and Timer1 follow the left
    /// button, the pick frames are hidden and the window is laid out.
    void Form_Resize();
    /// The unload step: releases the engine and empties InfoSB panel 1.
    void Form_Unload();
    /// Places the controls for the current view (nothing while another kind of window is
    /// active, or when the layout fails: then the pointer is put back, nothing is drawn and
    /// the result is false).
    bool RidisponiFinestra();
    /// Scroll offsets from HSB and VSB, then PicBlock moved to (-ScostamentoX, -ScostamentoZ).
    void HSB_Change();
    void VSB_Change();
    /// Timer1's tick: waits (pumping messages) while the button is held, then clears
    /// Ridimensionamento, clears PicBlock, draws the section once and stops the timer.
    void Timer1_Timer();
    /// Loads the pseudosection boxes framePS (Data().framePS, drawn on PicBlock) up to n and
    /// writes n into the tag of element 0.
    void ScaricaCaricaFrame(long n);
    /// Hides framePS elements 0..n (those loaded), then element 0 again.
    void FrameNonVisibili(long n);
    /// Shows framePS elements first..last (those loaded), then hides element 0.
    void FrameVisibili(long first, long last);
    /// The two drawing steps, through the drawing in use.
    void DisegnaSezione();
    void DisegnaTopografia(bool flag);
    /// Draws the section as DisegnaSezione does, but paints its cells on a worker thread: the
    /// window goes on answering, PicBlock shows the last picture until the new one is whole,
    /// and the drawing ends on the window's thread. A later drawing of either kind makes one
    /// still being painted out of date; it is then dropped.
    void DisegnaSezioneFuoriLoop();
    /// Whether a drawing's cells are being painted away from the window's thread.
    bool DrawingPending() const { return painting_ != nullptr; }
    /// Waits for the cells being painted and ends their drawing now (nothing when none).
    void FinishDrawing();
    /// Runs `edit`; when it moved an electrode (X, Progressiva, Z or ZB), the strip is drawn
    /// again and, while a section is shown, the section too.
    void RedrawAfterElectrodeEdit(const std::function<void()>& edit);

    /// The pseudosection operations of the main window's Pseudosection menu: the requested
    /// array type, the point set, the grid fill and drawing of iteration k, and the commands
    /// that draw the modelled and the misfit pseudosection (asking for the type).
    void ImpostaArray(std::int16_t code);
    void CreaDatiPseudoSezione();
    void DisegnaPseudoSezione(std::int16_t k);
    /// The plain pseudosection of the Pseudosection menu: DisegnaPseudoSezione with the
    /// section's cells painted away from the window's thread.
    void DisegnaPseudoSezioneComando(std::int16_t k);
    void DisegnaPseudoMod();
    void DisegnaPseudoError();
    /// The interactive pseudosection: its set-up and drawing, the block variant, the redraw,
    /// the level lines hidden, the command that asks for the type (0) or takes it, and the
    /// settings of the Pseudosection and Image menus (Z factor, position sort, logarithm
    /// base, proportional axes).
    void CreaPseudoSezioneInterattiva();
    void CreaSezioneBlocchi();
    void DisegnaPseudoIAZoom(std::int16_t k);
    void CancellaLineeLivello();
    void DisegnaPseudoInterattiva(std::int16_t tipo);
    void ImpostaZPS();
    void OrdinaPerPosizione();
    void LogLog();
    void ImpostaXZProporzionali();
    /// The mouse on box `index` of the interactive pseudosection: button 1 left, 2 right;
    /// shift the sum of 1 Shift, 2 Ctrl, 4 Alt.
    void framePS_MouseDown(long index, int button, int shift);
    void framePS_MouseUp(long index, int button, int shift);
    void framePS_DblClick(long index);
    /// The window as the interactive pseudosection sees it.
    InteractiveWindow& Interactive() { return *interactive_; }
    /// "Smooth PseudoSection", "Level Interpolation", "Smooth Image" and "Data Interpolation"
    /// (modo 1 defines new levels), with the work grids they keep between calls.
    void SmoothPS();
    void InterpolaLiv();
    /// Ctrl+Z on the interactive pseudosection: the last Level Interpolation taken back while
    /// the data are as it left them, else one skip step.
    void AnnullaUltimaModifica();
    void SmoothI();
    void CreaPseudoSezioneInterpolata(std::int16_t modo);
    GriglieLavoro& Lavoro() { return lavoro_; }
    /// Starts the engine on this data set (folder & root & ".CTL", ".ECH", ".IMA", the options
    /// from the inversion bar's panels 12 and 13) on a thread of its own and returns; the
    /// engine's events reach the window's thread in their order and write the bars, and at
    /// the run's end the window reloads its results, gives back the engine's work arrays and
    /// tells the inversion bar (RunEnded). The stop request is cleared first. A run without the
    /// echo file removes an older one beside its results once the control file has been
    /// read (its first iteration begins), so that no load takes it for this run's. The
    /// reloads after each iteration take the colour limits from the iteration shown unless
    /// the user set them. Raises the invalid-argument error when the window has no engine;
    /// does nothing while its own run is in progress.
    void InversioneDati();
    /// Asks the running engine to stop (nothing without an engine).
    void StopInversioneDati();
    /// Whether this window's run is in progress.
    bool RunInProgress() const { return running_; }
    /// The text of a command refused while this window's run is in progress.
    static constexpr const char* kInversionRunning = "Inversion running";
    /// Whether the named operation changes the data, the mesh and model or the files of a
    /// run, so that it is refused while the run is in progress.
    static bool RefusedDuringRun(const std::string& name);

    /// The result commands: the whole result file and its echo file, one iteration of the
    /// quantity shown (-1 the last), "Load Results" by kind ("Rho", "IP", "JOIN" or the
    /// data set's own file), one block read straight from the file, and the normalised
    /// chargeability and conductivity planes. CaricaIterazione returns the iteration shown.
    void CaricaRisultati();
    std::int16_t CaricaIterazione(std::int16_t n);
    void CaricaRisultatoIMA(std::string kind);
    void CaricaRisultatoNuovo(std::int16_t n);
    void CalcolaNormIP();
    void CalcolaConducibilità();
    /// "Load Results (.EVS)": the data set's EVS file, or the one picked to join onto the
    /// result shown when the data set was appended.
    void CaricaRisultatoEVS();
    /// The 3D viewer's two passes: this window's section counted, then written into the
    /// slice store; the default colour scale becomes this window's.
    void AggiornaParametri3D(SliceStore& store) override;
    void AggiornaDati3D(SliceStore& store) override;

    /// The "Model" menu's background commands: the result shown, the selection (Shape1), the
    /// row means, a two-layer model from three questions, and the point files.
    void ResultAsBkg();
    void SelectionAsBkg();
    void AverageBkg();
    void TopografiaProfondità();
    void SalvaBackGround();
    void CaricaBkgEvs();

    /// The mesh and model operations called by name from the main window: make the control
    /// file ("Make the Control File (.CTL)"), make and show it ("Show the control file"), the
    /// median into the background box ("Update Bkg. Rho Value"), the topography row ("Read
    /// Topography on Node Z") and "Set Remote", which does nothing. A second control-file
    /// build while the panel waits is refused.
    void CreaCtlArray();
    void VisualizzaCTL();
    void AggiornaBkgRho();
    void ReadOnNode();
    void SetRemote();
    /// The panel's controls as the core sees them, its pages and the table Grid1 holds.
    PanelControls& Panel() { return panelControls_; }
    InversionPages& Pages() { return *pages_; }
    GridTable& Grid1Table() { return grid1Table_; }

    /// Replaces the drawing (null puts back SectionDrawing).
    void SetDrawing(std::unique_ptr<ArrayElDrawing> drawing);

    /// The window as the section module sees it.
    SectionWindow& Section() { return *section_; }
    /// Zoom steps (1..4), the zoom reset, the two picture-size commands and the background
    /// model view.
    void ZoomPIA(std::int16_t index);
    void ResetZoom();
    void ImpostaBmp();
    void ImpostaSection();
    void VisualizzaBackGround();
    /// The "Reset Zoom" button's click.
    void Rcmd_Click();
    /// The mouse and keys on the section picture and on its user labels (section/SectionMouse.h;
    /// buttons 1 left, 2 right, 3 both; keys 1 Shift, 2 Ctrl, 4 Alt), and the handler of the
    /// active colour scale's ScaleChange.
    void PicBlock_MouseDown(int button, int shift, double x, double y);
    void PicBlock_MouseMove(int button, int shift, double x, double y);
    void PicBlock_MouseUp(int button, int shift, double x, double y);
    void PicBlock_DblClick();
    void PicBlock_KeyDown(int keyCode, int shift);
    void rhoc_DblClick(int index);
    void rhoc_MouseDown(int index, int button, int shift, double x, double y);
    void LSCE_ScaleChange(std::int16_t index, ScaleChangeCode code);
    /// The value read-out, the geographic position and the selection rectangle over PicBlock.
    QLabel* Rholbl;
    QLabel* GeoLbl;
    QFrame* Shape1;
    /// The colour commands: scale cycling, eight colours, reversal, "RAINBOW.DAT" in the
    /// current folder, colour limits, legend format, legend shown or hidden, and the
    /// recolouring of the interactive pseudosection.
    void CambiaScala();
    void View8();
    void InvertiScalaColori();
    void SalvaColori();
    void ImpostaLimitiScalaColori();
    void ImpostaFormatSC();
    void ScalaColoriSiNo();
    void AggiornaColoriPseudoIA();
    /// The contour switches.
    void AutoContourPlot();
    void ManualContourPlot();
    void SwitchContourPlot();
    void RimuoviContourPlot();
    /// The topography, data-edit and cable-statistics commands: the Topography menu's
    /// loading, interpolation, linking and reset (and the older loader, the regular layout
    /// and the empty coordinate link), the IP windows, the surface / cross-hole switch, the
    /// label background, duplicates, flipping, undoing a skip, the line ends' map
    /// coordinates, "Statistics" and "Correct". They act on the data set through
    /// dataset/Topografia.h, dataset/DataEdits.h and dataset/Statistica.h.
    void CaricaTopoGLinear();
    void CaricaTopoG();
    void AppendiTopografiaSuElettrodi();
    void InterpolaTopografia();
    void ResetTopografia();
    void ReSetCoordinateElettrodi();
    void AppendiCoordinateElettrodiSuMisure();
    void SelezionaM1();
    void SelezionaM2();
    void SelezionaM3();
    void RipristinaM();
    void SupCrossHole();
    void LabelTrOp();
    void CutDuplicates();
    void FlipElectrodes();
    void UnDoSkipDato();
    void EditGeoCoord();
    void Statistica();
    void Correggi();

    /// The view settings of the Image, Axes and Tools menus (dataset/ViewSettings.h), each
    /// followed by its redraws: the strip, the section, the interactive pseudosection, the
    /// layout. "Set Image Scale (X, Z)" puts the four scales back when the layout refuses
    /// them. "Electrodes Graph.-Num." trades the markers' dot and number; "Copy Image To
    /// ClipBoard" puts PicBlock's image on the cleared clipboard.
    void PersonalizzaCelle();
    void VertMirror();
    void HorizMirror();
    void ImpostaXZ();
    void ImpostaFormatLR();
    void ImpostaFormatHR();
    void ImpostaFattPSx();
    void ImpostaFattPSz();
    void OffSetX();
    void Offsety();
    void LabelMinx();
    void LabelMinZ();
    void ToggleGridX();
    void ToggleGridZ();
    void RettangoloTrapezio();
    void DrawDepthXZ();
    void SetPlotFine();
    void SetPlotCoarse();
    void SetPlotFloat();
    void SetPlotFloatFixWater();
    void TogCoord();
    void SwitchElettrodi();
    void ElettrodiGraficiNUmerici();
    void SetFontSize();
    void SetLabelFontSize();
    void CopyToClipBoard();
    /// The electrode editing on the topography strip (section/StripEditing.h): the markers'
    /// and the strip's mouse, the coordinate box CEtxt and its keys. Positions on a marker
    /// are its pixel offsets (from its top-left corner); on the strip, strip units. `button`
    /// 1 left, 2 right; `shift` 1 Shift, 2 Ctrl, 4 Alt summed.
    void EL_MouseDown(int index, int button, int shift, int px, int py);
    void EL_MouseMove(int index, int button, int shift, int px, int py);
    void EL_MouseUp(int index, int button, int shift);
    void EL_DblClick(int index);
    void PicTom_MouseDown(int button);
    void PicTom_MouseMove(int button, double x, double z);
    void PicTom_MouseUp();
    void CEtxt_KeyPress(int keyAscii);
    /// The key preview, as the coordinate box switches it (on at load).
    bool KeyPreview() const { return keyPreview_; }
    /// The coordinate box of one electrode, in PicTom; hidden except while editing.
    QLineEdit* CEtxt = nullptr;

    /// The data and electrode tables ("Edit Measurements", "Edit Electrodes"), each opening
    /// its table in place of the section or reading it back and closing it.
    void EditaDati();
    void EditaElettrodi();
    /// A click on panel 1..16 of AStBar.
    void AStBar_PanelClick(int panel);
    /// The table's editor: a double-click (or Enter in the table) opens grtxt over the
    /// current cell with its text selected; Enter in grtxt writes the text into the cell.
    void Grid1_DblClick();
    void grtxt_KeyPress(int keyAscii);
    /// The exports of the section and the grid table, and the hand-over to the plotting
    /// tool: each shows its status text in InfoSB panel 1 and beeps as its result says.
    void EsportaEVS();
    void EsportaEVS_Coordinate();
    void EsportaHDF();
    void EsportaGM();
    void SalvaPSC();
    void EsportaBMP();
    void EspDT();
    void EspPS();
    void CreaMacroPS();
    /// The measurement and model-table exports: Res2DInv, topography (El, Z and El, X, Y, Z),
    /// URF, STG, mesh, column matrix and Strativ (dated by the window's clock).
    void EsportaRS2DInv();
    void EsportaTopografiaEZ();
    void EsportaTopografiaEXYZ();
    void EsportaURF();
    void EsportaSTG();
    void EsportaMesh();
    void EsportaMatriceColonne();
    void SalvaStrativData();
    /// "Export Measurements in IRIS .Bin format": the Syscal binary writer on the window's
    /// data (the variant asked once, the name chosen in the Save dialog); InfoSB says what was
    /// written or why not.
    void SalvaBinPro();
    /// The point frames framePS as the bitmap export paints them, indexed by point number.
    std::vector<RiquadroPunto> FramePSValues() const;

    /// The KML export of the model section (with the program's converter and writer) and
    /// the project file's save and open.
    void EsportaKML();
    /// Writes the project (DestinazioneProgetto: a file another window wrote is replaced only
    /// through the Save dialog) and shows path & " Saved", or why not.
    void SalvaFile_rsvx();
    /// Restores the project; a window opened from a data file first takes the mesh of the
    /// control file written for it (MeshFromControlFile). When no results come back InfoSB
    /// says why ("Results not loaded: " & the reason).
    void CaricaFile_rsvx(const std::string& path);

    /// Appending, splitting and surveyed positions: "Join new data file" (a file appended,
    /// then the analysis and the strip; a failure only shows its message), "Split the control
    /// file" (each sub-file written is opened by the main window's CaricaUnCTL) and "Load GPS
    /// track".
    void AppendiNuovoFileDati();
    void FracData();
    void CaricaGPS();
    /// AnalisiFile with the program's depth factors, and the window's markers, tool tips and
    /// panels after it; false when it ended early.
    bool AnalyseData();
    /// Panel 1 of the main window's general status bar (nothing while the window has none).
    void SetInfoSBPanel1(const std::string& text);

    DataSet& Data() { return ds_; }
    const DataSet& Data() const { return ds_; }
    ProgramContext& Context() const { return context_; }
    /// The controls' places as the layout last set them, in twips.
    const ArrayElPlaces& Places() const { return places_; }
    /// The instrument kind taken at creation.
    const std::string& TipoStrumento() const { return tipoStrumento_; }

    /// The engine object, null when it could not be made or after unload.
    Inversione2D* mOrvinta() const { return mOrvinta_.get(); }
    /// The thread that runs the engine, null without an engine.
    EngineThread* RunThread() const { return runThread_.get(); }
    /// The six colour scales and the active one (null when ScalaAttiva is outside 0..5).
    ScaleColoriArray ScaleColori;
    ScalaColori* LSCE = nullptr;

    PictureBox* PicTom;
    PictureBox* PicCont;
    PictureBox* PicBlock;
    QScrollBar* HSB;
    QScrollBar* VSB;
    QPushButton* Rcmd;
    StatusBar* AStBar;
    QTableWidget* Grid1;
    QLineEdit* grtxt;
    QFrame* GridFrame;
    QFrame* MeshFrame;
    QLabel* fnpathlbl;
    QLabel* fnrootlbl;
    QLabel* Label;
    std::unique_ptr<Timer> Timer1;
    /// The electrode markers; element 0 is the hidden template, element j marks electrode j.
    std::map<std::int16_t, QLabel*> EL;
    /// The letters of the picked point's electrodes in PicTom; Label (in PicTom too) shows
    /// its description.
    QLabel* lblA;
    QLabel* lblB;
    QLabel* lblM;
    QLabel* lblN;

    /// The user value labels over PicBlock; element 0 is the hidden template.
    std::vector<QLabel*> rhoc;

    /// The tags of SP(0) (the drawn cell height) and GridFrame as the last drawing wrote them.
    const std::string& SP0Tag() const { return sp0Tag_; }
    const std::string& GridFrameTag() const { return gridFrameTag_; }
    /// The tags of PicBlock, Rcmd, EL(0) and framePS(0), held as typed fields.
    const std::string& PicBlockTag() const { return ds_.PicBlockTag; }
    const std::string& RcmdTag() const { return ds_.RcmdTag; }
    const std::string& ELTag() const { return ds_.EL.Tag; }
    long framePSTag() const { return ds_.framePSTag; }
    /// The colour of electrode marker e as last set (black until placed).
    Colour MarkerColour(int e) const;
    void SetMarkerColour(int e, Colour colour);
    /// Shows the strip's letters, description and level lines as the data set holds them.
    void ShowStrip();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class ArrayElSection;
    friend class SectionDrawing;
    static std::unique_ptr<InteractiveWindow> MakeInteractive(ArrayEl& window);
    void ConnectPicBlock();
    // The section picture's mouse and keys, its floating labels and the scales' notices.
    void ConnectSectionMouse();
    void WatchLabel(QLabel* label);
    void ShowPointerLabels();
    friend class ArrayElResults;

    QLabel* NewMarker();
    void NuovoFile(const std::string& nfile, const TimeOfDay& tempo) override;
    void NuovaIterazione(std::int16_t niter) override;
    void NuovaIterazioneIP(std::int16_t ipiter) override;
    void NuovoAlpha(double alpha) override;
    void NuovoChi(double chisqr) override;
    void StopUtente() override;
    void TempoFine(const TimeOfDay& tempo) override;
    void Informazione(const std::string& info) override;
    void SetRunPanel(int index, const std::string& text);
    // The run's end, on the window's thread after its last event.
    void RunFinished();
    // Reloads the result file after an iteration and shows its last iteration.
    void RicaricaRisultati();

    void Form_Load(const EngineFactory& createEngine);
    void BuildControls();
    void ReadDataFile();
    void ShowAnalysis(const std::string& infoSBPanel2Before);
    void ShowStatusPanels();
    /// Runs an edit of the data and says what it did: the main status bar names `command`
    /// with the counts before and after (nothing when the data did not change), panel 2 the
    /// data and skipped counts.
    void ReportDataEdit(std::string_view command, const std::function<void()>& edit);
    /// Panel 2 shows the data and skipped counts again.
    void ShowDataCounts();
    /// Docks AStBar at the bottom, as high as its rows at the window's width.
    void PlaceStatusBar();
    /// After AStBar gained or lost a row: docks it again and lays the window out.
    void DockStatusBar();
    void ApplyPlaces();
    void MovePicBlock();
    void SubWindowActivated(const QMdiSubWindow* own, const QMdiSubWindow* activated);
    bool IsActiveKind() const;
    LayoutWindow WindowScale() const;
    void BuildPanel();
    void ApplyPanel();
    void ChooseCTLName();
    /// The name space (caption, folder and root labels) taken from FileCTL.
    void FollowCTLName();
    // Runs a command of the control-file writer and shows the panel as it left it.
    void WithPanel(const std::function<void()>& command);
    DataSetCommands Commands();
    void BuildTables();
    bool TableShown() const;
    void ShowCommandResult(const std::string& infoSBPanel2Before);
    void ShowGrid1();
    void SelectGrid1();
    void MostraEsito(const EsitoEsportazione& esito);
    /// Records that the data and electrodes as they stand are in a file (read or written).
    void DataWritten();
    /// MostraEsito of an export of the data: a file written holds them.
    void MostraEsitoDati(const EsitoEsportazione& esito);

    ProgramContext& context_;
    QPointer<MdiFrame> frame_;
    QPointer<StatusBar> infoSB_;
    DataSetLoading loading_;
    std::function<bool()> leftButtonHeld_;
    std::unique_ptr<ArrayElDrawing> drawing_;
    std::unique_ptr<Inversione2D> mOrvinta_;
    // The thread of mOrvinta_'s runs; it ends before the engine goes.
    std::unique_ptr<EngineThread> runThread_;
    std::unique_ptr<SectionWindow> section_;
    // The drawing whose cells a worker thread paints, and the count of drawings begun: a
    // painting whose number is no longer the last is out of date.
    struct Painting;
    std::shared_ptr<Painting> painting_;
    std::thread painter_;
    std::uint64_t drawingsBegun_ = 0;
    bool paintAgain_ = false;
    void PaintCells();
    void PaintingDone(std::shared_ptr<Painting> painting);
    // The strip's scale (left, width) when its markers were last placed: a drawing that gives
    // the strip another (a model made for a window of the line) places them again.
    std::pair<double, double> stripPlacedAt_{0.0, 0.0};
    void FollowStripScale();
    std::unique_ptr<AsseCartesiano> asseXSezione_;
    std::unique_ptr<AsseCartesiano> asseZSezione_;
    std::string sp0Tag_;
    std::string gridFrameTag_;

    DataSet ds_;
    ArrayElPlaces places_;
    // What the window was made for: DialogoFile's values and TipoStrumento at creation.
    std::string fileName_;
    std::string fileTitle_;
    std::string tag_;
    std::string tipoStrumento_;
    std::unique_ptr<InteractiveWindow> interactive_;
    GriglieLavoro lavoro_;
    std::map<int, Colour> markerColours_;
    // The box a press landed on: its release goes to the same box.
    long pressedBox_ = 0;
    /// Receives the colour scales' ScaleChange and hands LSCE's to LSCE_ScaleChange.
    std::unique_ptr<ScalaColoriEvents> lsceEvents_;
    QObject* rhocEvents_ = nullptr;
    // Set while the first activation reads the file: an activation that a question box lets
    // through meanwhile must not read it a second time.
    bool reading_ = false;
    /// The message of the first reading of the data file, when it failed.
    std::optional<std::string> readingFailure_;
    bool unloaded_ = false;
    // ImprontaModifiche of the data when a file last held them: read, or written since.
    std::optional<std::uint64_t> writtenFingerprint_;
    // Set from START to the run's end; a close asked meanwhile waits for the run's end.
    bool running_ = false;
    bool closeAfterRun_ = false;
    // The run raised TempoFine, and an Informazione followed it (the run failed).
    bool runEnded_ = false;
    bool runFailed_ = false;
    // The iteration the run last began ("Rho iteration 2"), empty before the first.
    std::string runIteration_;
    // The iteration panel of the iteration the run last began, and of the last one it saved
    // (whose misfit came): a stage that gives up its last iteration ends on the one before.
    std::string begunIterationPanel_;
    std::string savedIterationPanel_;
    // This window is the frame's current child, as the area last said.
    bool current_ = false;

    // The mesh and model panel and the control-file writer.
    PanelControls panelControls_;
    GridTable grid1Table_;
    SystemClock clock_;
    // Set when the window closes, so that a panel wait ends without a file.
    bool closing_ = false;
    std::unique_ptr<InversionPanel> panel_;
    std::unique_ptr<QtPanelWait> panelWait_;
    std::unique_ptr<ControlFileWriter> writer_;
    InversionPages* pages_ = nullptr;

    // The data and electrode tables: the cell where the selection began.
    int pressRow_ = 0;
    int pressColumn_ = 0;

    // The view settings and the electrode editing on the strip.
    friend class ArrayElStrip;
    void Ridisegna(const ViewRedraws& redraws);
    void BuildStrip();
    bool StripEvent(QObject* watched, QEvent* event);
    std::unique_ptr<StripWindow> strip_;
    bool keyPreview_ = true;

    // The project file this window last wrote or read: saved again without a question while
    // nobody else has written it.
    ProjectFileRecord progetto_;
};

} // namespace resivo
