#pragma once

#include "platform/Timer.h"
#include "platform/ui/ImagePicture.h"
#include "platform/ui/MdiFrame.h"
#include "platform/ui/StatusBar.h"
#include "shell/ChildWindow.h"
#include "shell/OperationTable.h"
#include "shell/ProgramContext.h"
#include "view3d/AssiGraduati.h"
#include "view3d/CostruttoriEvs.h"
#include "view3d/EvsLayerProcedures.h"
#include "view3d/ImmagineEvs.h"
#include "view3d/LayoutEvs.h"
#include "view3d/LegendaEvs.h"
#include "view3d/MappaEvs.h"
#include "view3d/MappaProcedures.h"
#include "view3d/MouseEvs.h"
#include "view3d/NordEvs.h"
#include "view3d/PosizioneSlice.h"
#include "view3d/Progetto3D.h"
#include "view3d/SlideShowEvs.h"
#include "view3d/ValoriEvs.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace resivo
{

/// The 3D viewer `EvsLayer`: one child window of the main window, caption and tag "3D". It
/// shows the slices of the program's slice store standing in space as shaded cell meshes in
/// a box, in the picture `TreDpic` inside the container `TreDCont`, with the section list
/// `GridFile` over its top left and the option panel `OptFrame` at the right. Every control
/// changes the view and redraws; a redraw reaches the screen in one repaint, and a failed
/// one still shows what was drawn and gives its reason in the main status bar.
class EvsLayer : public QWidget, public ChildWindow, public Aggiornamento3D
{
    Q_OBJECT

public:
    /// The named operations the main window's commands call on the viewer.
    static OperationTable<EvsLayer>& Operations();
    /// The kind as the main window's enabling sees it: tag "3D" and the operations above.
    static ChildKind Kind();

    std::string KindTag() const override;
    std::string Caption() const override;
    bool Offers(const std::string& name) const override;
    void Call(const std::string& name, const OperationArgs& args) override;

    /// The loaded windows of the program, in their order, as the load step asks them.
    using FinestreCaricate = std::function<std::vector<Aggiornamento3D*>()>;

    /// The windows of a frame that offer the refresh interface, in the load step's order:
    /// the frame, then `others` (null entries skipped), then the children as they were made.
    static std::vector<Aggiornamento3D*> FinestreDi(MdiFrame& frame,
                                                    const std::vector<QWidget*>& others = {});

    /// The load step (Form_Load) over the windows that `finestre` gives (the viewer itself
    /// last). The store and the context must outlive the window; `infoSB` is the main status
    /// bar.
    EvsLayer(ProgramContext& context, SliceStore& store, StatusBar& infoSB,
             FinestreCaricate finestre = {}, QWidget* parent = nullptr);
    ~EvsLayer() override;

    /// Makes the viewer, adds it to the frame as a child tagged "3D" and shows it.
    static EvsLayer* Open(ProgramContext& context, SliceStore& store, MdiFrame& frame,
                          StatusBar& infoSB, FinestreCaricate finestre = {});
    /// "3D view" and "Load Project 3D": the one viewer, made the first time (while `viewer`
    /// is null) and shown again afterwards with everything placed and added in it; shown
    /// again it takes in the sections of windows opened since. Then the layout and, at once,
    /// the full picture.
    static EvsLayer* Mostra(QPointer<EvsLayer>& viewer, ProgramContext& context, SliceStore& store,
                            MdiFrame& frame, StatusBar& infoSB, FinestreCaricate finestre = {});

    /// The window's controls; the window owns them.
    QWidget* TreDCont;
    PictureBox* TreDpic;
    /// The map picture: its picture takes the loaded image's size, and the widget follows.
    PictureBox* MapPic;
    QScrollBar* HSB;
    QScrollBar* VSB;
    QTableWidget* GridFile;
    QLineEdit* Gridtext;
    QFrame* OptFrame;
    QLineEdit* Thetatxt;
    QLineEdit* GammaTxt;
    QLineEdit* Phitxt;
    QPushButton* LeftThetacmd;
    QPushButton* RightThetacmd;
    QPushButton* LeftGammaCmd;
    QPushButton* RightGammaCmd;
    QPushButton* LeftPhicmd;
    QPushButton* RightPhicmd;
    QCheckBox* ThetaChk;
    QCheckBox* GammaChk;
    QCheckBox* PhiChk;
    QLineEdit* Zoomtxt;
    QPushButton* MaxZoomcmd;
    QPushButton* MinZoomcmd;
    QRadioButton* Oopt;
    QRadioButton* Popt;
    QRadioButton* Mopt;
    QCheckBox* AxesChk;
    QCheckBox* ScaleChk;
    QCheckBox* ColorChk;
    QCheckBox* LblChk;
    QCheckBox* Contourchk;
    QCheckBox* NChk;
    QCheckBox* mapchk;
    /// The swatch of the colour picked on the map picture.
    QFrame* TraShape;
    QCheckBox* ZoomChk;
    QPushButton* SaveCmd;
    QLabel* thetalbl;
    QLabel* gammalbl;
    QLabel* philbl;
    QLabel* Zoomlbl;
    std::unique_ptr<Timer> Timer2;
    /// The movie frame, hidden at load: "M" plays the step typed in Movetxt on screen, "MP"
    /// plays the script and saves its frames.
    QFrame* FrameMovie;
    QPushButton* Mcmd;
    QPushButton* MovieCmd;
    QLineEdit* Movetxt;

    /// The refresh interface every window offers; the viewer does nothing.
    void AggiornaParametri3D(SliceStore& store) override { (void)store; }
    void AggiornaDati3D(SliceStore& store) override { (void)store; }

    /// "Add Section": an EVS file chosen in "Select Data File" becomes a new slice and row.
    void AggiungiSezione();
    /// "Load Project 3D" on the viewer shown: asks "Load 3D File [3DG]" (unless the load step
    /// has just asked it) and replaces the sections by the project's; a cancel changes nothing.
    void CaricaProgetto3D();
    /// Appends the sections of the windows `finestre` gives that the viewer does not hold
    /// yet, places them with the others and draws.
    void AggiungiFinestre(const FinestreCaricate& finestre);
    /// "Coordinates": shows or hides the section list.
    void Coordinate();
    /// Enter in the cell editor, or the editor losing the focus: its text goes into the
    /// list's current cell and the editor closes; a changed corner or depth moves its
    /// section and the picture is drawn anew. Other keys and a closed editor do nothing.
    void Gridtext_KeyPress(int keyAscii);

    /// The layout of the controls for the window's size.
    void ConfiguraEVS();
    /// Moves the picture to the scroll bars' values.
    void AggiustaFinestra();
    /// The scene extents and the unzoomed window; the zoomed window follows.
    void ImpostaFinestra();
    /// Lays out and draws the quick picture; the full redraw waits for the button's release.
    void Form_Resize();
    void Timer2_Timer();
    void Form_Activate();
    /// Shows or hides the option panel.
    void Tools();

    /// Places the slices, builds the mesh and draws the picture (the view of a new list).
    void GeneraSlice();
    void CreaFourArrayRaw2();
    /// The full picture; a failure shows what was drawn and says why in InfoSB panel 1.
    void DisegnaImmagineQ();
    /// The load view: angles and zoom back, slices placed, window, mesh and picture anew.
    void Reset();
    /// Doubles (1, 3) or halves (2, 4) the picture's magnification across or down.
    void ZoomPIA(std::int16_t n);
    /// Magnification 1 and no scroll.
    void ResetZoom();
    /// Saves the picture as a bitmap, then clears and redraws it.
    void EsportaBMP();

    /// The colour-scale object: the legend settings, colours and limits of the window.
    ScalaColori LSC;
    /// "Change Colours Scale": the next colour table, then the picture anew.
    void CambiaScala();
    /// "Modify Colours Scale Range": asks the limits of the current section or of the list's
    /// selection and redraws.
    void ImpostaLimitiScalaColori();

    /// "SetUp X axes", "SetUP Y Axes", "SetUp Z axes": the label settings of one axis, shown
    /// at the next redraw.
    void ImpostaAsseX();
    void ImpostaAsseY();
    void ImpostaAsseZ();

    /// The mouse on the picture (buttons and keys as masks, pixels), and over the window.
    void TreDpic_MouseDown(int button, int shift, double x, double y);
    void TreDpic_MouseMove(int button, int shift, double x, double y);
    void TreDpic_MouseUp(int button, int shift, double x, double y);
    void Form_MouseMove();
    /// The perspective guides over the picture: Xln horizontal, Yln vertical.
    QFrame* Xln;
    QFrame* Yln;

    /// The view control handlers.
    void PulsanteAngolo_Click(PulsanteAngolo pulsante);
    void AngoloTxt_Enter(QLineEdit* box);
    void Zoomtxt_Enter();
    void MaxZoomcmd_Click();
    void MinZoomcmd_Click();
    void Oopt_Click();
    void Popt_Click();
    void Casella_Click();
    void NChk_Click();

    /// "Save Project 3D": the shown slices, and the map when mapchk is ticked, into a 3D
    /// project file.
    void SalvaProject3D();
    /// "Smooth Image", "Log10 <-> Ln", "Rect. / Trap." (F9 and the key R) and "Time-Lapse".
    void SmoothI();
    void LogLog();
    void RettangoloTrapezio();
    void TmLps();
    /// "Movie": shows or hides the movie frame.
    void MovieOnOff();
    /// Plays the step in Movetxt on screen, over the window's own angles and zoom. Every
    /// frame is painted and the window answers between frames; Esc, or "M" or "MP" again,
    /// stops the show after the frame on screen.
    void Mcmd_Click();
    /// Plays the slide-show script, saving every frame in the folder the program started in;
    /// it shows and stops as "M" does.
    void MovieCmd_Click();
    /// Whether a show is playing.
    bool MovieInCorso() const { return movieInCorso_; }
    void CreaSlideShow();
    /// The map points turned and painted, and re-scaled to the scene origin.
    void DisegnaMappa();
    void RiscalaMappa();
    /// The builders and the one-pass picture that the program itself never calls.
    void CreaFourArray();
    void CreaFourArrayRaw();
    void DisegnaImmagine();

    /// "Load Map (.bmp)": a bitmap chosen in "Select Map File (BMP)" becomes the map picture;
    /// one that cannot be read leaves it, says "Error Loading " & path in InfoSB panel 1 and
    /// raises its error again, so that the command does not go on to the map view.
    void CaricaMappaBMP();
    /// The map view: the 3D picture, the section list and the option panel hidden, the map
    /// picture shown in front.
    void Mopt_Click();
    /// Does nothing; the map view calls it last.
    void VisualizzaCancellaLinee();
    /// "Set Transparency": the swatch's colour is transparent from the next analysis on.
    void ImpostaTrasparenza();
    /// "Set Map Quote": the elevation of the map points, when there are any.
    void ImpostaQuotaMappa();
    /// The map picture's pixels become map points by the two reference points.
    void AnalisiMappa();
    /// One step of the two-point reference at (x, y) pixels of the map picture.
    void ImpostaCoordinateMappa(float x, float y);
    /// The map check box redraws the picture.
    void mapchk_Click();
    /// The reference points, the transparent colour and the last analysis of the map.
    RiferimentoMappa& Riferimento() { return riferimento_; }

    /// A check box's value: 0 cleared, 1 ticked, 2 greyed.
    static std::int16_t Valore(const QCheckBox* box);
    static void ImpostaValore(QCheckBox* box, std::int16_t value);

    /// The hook that the key R calls (the cell shape's toggle).
    void SetRettangoloTrapezio(std::function<void()> hook)
    {
        rettangoloTrapezio_ = std::move(hook);
    }
    /// The row texts of the section list, for tests and the list's owner.
    CellaGriglia Cella() const;
    /// What the colour legend shows: the limits, the current and reference slices, units.
    LegendaEvs Legenda();

    VistaEvs& Vista() { return vista_; }
    const LayoutEvs& Layout() const { return layout_; }
    AssiEvs& Assi() { return assi_; }
    ViewerState& Stato() { return state_; }
    MeshEvs& Mesh() { return mesh_; }
    CaselleEvs& Caselle() { return caselle_; }
    Proiezione Modo() const;
    MouseEvs& Mouse() { return mouse_; }
    NordEvs& Nord() { return nord_; }
    std::int32_t NumeroImmagine() const { return numeroImmagine_; }
    SliceStore& Store() { return store_; }
    /// The map points painted when mapchk is ticked.
    MappaEvs& Mappa() { return mappa_; }
    /// The cell shape and the time-lapse display.
    StatoValoriEvs& Valori() { return valori_; }
    /// The name of the last picture or frame saved.
    const std::string& NomeImmagine() const { return nomeImmagine_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildOptionPanel();
    void ApplyLayout();
    void LeggiCaselle();
    ImmagineEvs Immagine();
    /// Copies the list's current row and selection into the state.
    void LeggiSelezione();
    PassiRidisegno Passi();
    void DisegnoRapido();
    OpzioniMesh OpzioniCelle() const;
    /// The mesh rebuilt and the picture redrawn after the values or the cell shape change.
    void Ricostruisci();
    /// The mesh rebuilt for the time-lapse display as it now is, with its colour limits:
    /// switched on, the percent changes (the plain limits kept aside); switched off, the
    /// plain limits back.
    void LimitiTimeLapse();
    PassiMovie PassiSlideShow();
    /// Plays a show, guarded against a second start, which stops it instead.
    void Movie(const std::function<void()>& play);
    void Report(const std::string& text);
    /// Shows the section list and its editor as the state holds them, and the status text
    /// the procedures left.
    void MostraLista();
    void GridFile_DblClick();
    /// Places the slices by the list, sets the window to the scene, builds the mesh and
    /// draws the picture, keeping the view's angles and zoom.
    void Colloca();
    /// Clears the status bar's hint to place the sections once a placement runs.
    void SezioniPiazzate();
    /// The first full picture of the sections placed by the load step, once the picture has
    /// its size and is shown.
    void DisegnoIniziale();
    void Safely(const std::function<void()>& step);
    PassiMouse PassiNavigazione();
    /// Hands the controls to the drag, and shows what it changed.
    void LeggiControlliMouse();
    void MostraMouse();
    /// Runs one mouse handler of the drag between the two above.
    void Inoltra(void (NavigazioneEvs::*handler)(std::int16_t, std::int16_t, float, float),
                 int button, int shift, double x, double y);
    void ImpostaAsse(Asse3D asse);
    /// The map picture's controls and their events.
    void BuildMappa();
    /// Runs a map step, then shows the map picture at its size, the swatch and the status
    /// text the step left; a failure is said in InfoSB panel 1.
    void PassoMappa(const std::function<void()>& step);
    void MostraMappa();

    ProgramContext& context_;
    SliceStore& store_;
    StatusBar& infoSB_;
    VistaEvs vista_;
    LayoutEvs layout_;
    AssiEvs assi_;
    MeshEvs mesh_;
    CaselleEvs caselle_;
    MostraSlice mostra_;
    ViewerState state_;
    ViewerHooks hooks_;
    EvsLayerProcedures procedures_{state_, store_, context_, hooks_};
    std::int32_t numeroImmagine_ = 0;
    bool disegnoIniziale_ = false;
    /// The load step has just asked for a project file: "Load Project 3D" that made the
    /// viewer asks nothing more.
    bool progettoAppenaChiesto_ = false;
    bool movieInCorso_ = false;
    bool fermaMovie_ = false;
    bool chiusuraRinviata_ = false;
    std::optional<std::pair<Array1<float>, Array1<float>>> limitiSenzaTimeLapse_;
    std::function<void()> rettangoloTrapezio_;
    MouseEvs mouse_;
    NordEvs nord_;
    NavigazioneEvs navigazione_{mouse_, vista_, layout_, state_.SliceGenerate, PassiNavigazione()};
    MappaEvs mappa_;
    StatoValoriEvs valori_;
    std::string nomeImmagine_;
    RiferimentoMappa riferimento_;
    MappaHooks mappaHooks_;
    MappaProcedures mappaProcedure_{riferimento_, mappa_, assi_, context_, mappaHooks_};
};

} // namespace resivo
