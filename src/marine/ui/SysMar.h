#pragma once

#include "common/Clock.h"
#include "marine/Extraction.h"
#include "marine/MarineLayout.h"
#include "marine/MarineScene.h"
#include "marine/MarineState.h"
#include "marine/Scena3D.h"
#include "marine/ui/ScenaPic.h"
#include "platform/FileDialog.h"
#include "platform/Prompts.h"
#include "shell/SaveOpen.h"
#include "shell/ui/frmAbout.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

class QFileSystemModel;

namespace resivo
{

/// The program's title, as its about box names it.
inline constexpr const char* kTitoloPelagix = "Pelagix";

/// The marine program's window, captioned "Resivo - SysMar Data Pre-Process": the File In,
/// Extrema and File Out frames take turns in the band along the top, the 3D picture fills the
/// rest. The window owns the survey (`MarineState`) and turns menu items and controls into
/// calls of the marine procedures; every question goes through the given Prompts.
class SysMar : public QMainWindow
{
    Q_OBJECT

public:
    /// `ask`, `dialogs` and `clock` must outlive the window.
    SysMar(Prompts& ask, FileDialogBackend& dialogs, const Clock& clock, QWidget* parent = nullptr);
    ~SysMar() override;

    /// The survey and the layout, for the commands and for tests.
    MarineState& State() { return state_; }
    const MarineLayout& Layout() const { return layout_; }
    /// The 3D picture's scene.
    Scena3D& Scene() { return *scene_; }
    /// Shows the view state, the feedback labels, the cross-hair, the pointer, the panels and
    /// the markers as the scene holds them.
    void AggiornaVista();

    /// File In: the folder shown and the files of it that are selected.
    void ShowFolder(const QString& folder);
    void SelectFiles(const QStringList& names);

    /// Handlers, by their menu items and controls.
    void LoadFiles_Click();
    void ConvertAsciiCmd_Click();
    void CancCmd_Click();
    void LoadGPS_Click();
    void SaveFileOut_Click();
    void SaveFileOutTxt_Click();
    void SaveEcho_Click();
    void SaveOutCmd_Click();
    void LinkToGPST_Click();
    void LinkToGPSP_Click();
    void SetUtmZone_Click();
    void CableConf_Click();
    void SelFirst_Click();
    void SelectLast_Click();
    void SHInfoLabel_Click();
    void SHcolour_Click();
    void SetRange_Click();
    void SHNord_Click();
    void SH2ndGps_Click();
    void SHdepth_Click();
    void SHelectrodes_Click();
    void SHtranslation_Click();
    void SaveCmd_Click();
    /// Shows the about box (modeless), making it on first use.
    void Info_Click();
    void Exit_Click();
    /// Enter in an extreme box: the next selection step on the datum it names, recoloured.
    void ExtremeEntered(QLineEdit* box);
    /// The about box while it is open.
    frmAbout* About() const { return about_; }

    QMenu* FileMenu;
    QMenu* OperationMenu;
    QMenu* ImageMenu;
    QAction* LoadFiles;
    QAction* LoadGPS;
    QAction* SaveFileOut;
    QAction* SaveFileOutTxt;
    QAction* SaveEcho;
    QAction* Exit;
    QAction* LinkToGPST;
    QAction* LinkToGPSP;
    QAction* SetUtmZone;
    QAction* CableConf;
    QAction* SelFirst;
    QAction* SelectLast;
    QAction* SHInfoLabel;
    QAction* SHcolour;
    QAction* SetRange;
    QAction* SHNord;
    QAction* SH2ndGps;
    QAction* SHdepth;
    QAction* SHelectrodes;
    QAction* SHtranslation;
    QAction* Info;

    QGroupBox* FrameFileIn;
    QComboBox* Drive1;
    QTreeView* Dir1;
    QListWidget* File1;
    QComboBox* LatLonCmbx;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QPushButton* ConvertAsciiCmd;
    QPushButton* CancCmd;
    QLabel* Donelbl;

    QGroupBox* FrameExtrema;
    QLabel* PrimoLbl;
    QLabel* SecondoLbl;
    QLineEdit* E1Txt;
    QLineEdit* E2txt;

    QGroupBox* FrameFileOut;
    QLabel* FileOutLbl;
    QLineEdit* FileOutTxt;
    QCheckBox* BinChk;
    QCheckBox* TxtChk;
    QCheckBox* EchoZChk;
    QCheckBox* KMLchk;
    QCheckBox* TruePosChk;
    QCheckBox* ExtGPSChk;
    QPushButton* SaveOutCmd;

    QFrame* Frame1;
    ScenaPic* CoordPic;
    QLabel* InfoLbl;
    QFrame* Shape1;

    QGroupBox* FrameView;
    QPushButton* LeftThetacmd;
    QLineEdit* Thetatxt;
    QCheckBox* ThetaChk;
    QPushButton* RightThetacmd;
    QPushButton* LeftGammaCmd;
    QLineEdit* GammaTxt;
    QCheckBox* GammaChk;
    QPushButton* RightGammaCmd;
    QPushButton* LeftPhicmd;
    QLineEdit* Phitxt;
    QCheckBox* PhiChk;
    QPushButton* RightPhicmd;
    QPushButton* MinZoomcmd;
    QLineEdit* Zoomtxt;
    QCheckBox* ZoomChk;
    QPushButton* MaxZoomcmd;
    QRadioButton* Oopt;
    QRadioButton* Popt;
    QRadioButton* Mopt;
    QPushButton* TopViewCmd;
    QPushButton* SaveCmd;
    QPushButton* ResCmd;
    QLabel* thetalbl;
    QLabel* gammalbl;
    QLabel* philbl;
    QLabel* Zoomlbl;
    QFrame* Xln;
    QFrame* Yln;

    QGroupBox* FrameDataMove;
    QLineEdit* TnordTxt;
    QPushButton* NpCmd;
    QPushButton* NmCmd;
    QLineEdit* TestTxt;
    QPushButton* EpCmd;
    QPushButton* EmCmd;
    QGroupBox* FrameDepthMove;
    QLineEdit* DTnordTxt;
    QPushButton* DNpCmd;
    QPushButton* DNmCmd;
    QLineEdit* DTestTxt;
    QPushButton* DEpCmd;
    QPushButton* DEmCmd;

    /// The status line: what the last load, link, cable change or save did.
    QStatusBar* StatusSB;

protected:
    void resizeEvent(QResizeEvent* event) override;
    /// Places the View corner again when the File Out frame is shown or hidden.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Closing the window (also File > Exit) asks first when data were read or changed and
    /// not saved since.
    void closeEvent(QCloseEvent* event) override;

private:
    /// The View frame, its outline and the translation panels at their places in the picture,
    /// moved down under the File Out frame while it is shown over the top of the picture.
    void PlaceViewCorner();
    void BuildMenus();
    void BuildFileIn();
    void BuildExtrema();
    void BuildFileOut();
    void BuildPicture();
    void BuildView();
    void BuildTranslation();
    void ConnectPicture();
    void CoordPic_MouseMove(int button, int shift, float x, float y);
    void MarkerDown(Pool pool, int index, int button, int shift);
    void MarkerUp(Pool pool, int index, int button);
    void MarkerClick(Pool pool, int index);
    void MarkerDblClick(Pool pool, int index);
    /// Runs a scene command and shows its result.
    template <class Command> void Vista(Command&& command)
    {
        command(*scene_);
        AggiornaVista();
    }
    void Form_Resize();
    void Dir1_Change(const QString& folder);
    /// Shows the selection state and the info label as the survey holds them.
    void ShowSelection();
    void ShowInfoLabel();
    void ShowFrame(QWidget* frame);
    void TickOutputs(bool bin, bool txt, bool echo);
    /// Writes the status line.
    void Say(const std::string& text);
    /// The data changed since the last save: Exit asks.
    void Changed();
    /// After a command that changed positions or the cable: section and redraw.
    void Redraw();

    Prompts& ask_;
    const Clock& clock_;
    MarineState state_;
    std::unique_ptr<Scena3D> scene_;
    SaveOpen dialogoGPS_;
    MarineLayout layout_;
    FileOutOptions options_;
    QFileSystemModel* folders_ = nullptr;
    QPointer<frmAbout> about_;
    QString folder_;
    /// Data read or changed and not written by a save since.
    bool unsaved_ = false;
};

} // namespace resivo
