#pragma once

#include "platform/ui/ImagePicture.h"
#include "shell/ColourStrips.h"
#include "shell/ConfigForm.h"
#include "shell/Configurazione.h"
#include "shell/ProgramContext.h"
#include "shell/SaveOpen.h"
#include "view3d/SliceStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include <array>
#include <cstdint>

namespace resivo
{

/// The configuration form, captioned "Configuration": it edits the shared settings, holds
/// the four colour strips and the preview of the custom RGB scale, and saves everything to
/// "Resivo.cnf". Making it is its load: it reads the configuration file into the settings and
/// the strips and fills the controls. "Exit" only hides it; the main window unloads it when
/// its window is closed.
class Config : public QWidget, public Aggiornamento3D
{
    Q_OBJECT

public:
    /// Height in pixels of a colour strip; each strip is 256 pixels wide.
    static constexpr int kStripHeight = 20;

    /// Loads the form. The context must outlive it.
    explicit Config(ProgramContext& context, QWidget* parent = nullptr);

    /// The size that shows every frame and the buttons without scrolling.
    QSize sizeHint() const override;

    /// The "Inversion Parameters" controls into DefaultInversione. A value that does not fit
    /// its field is refused with a message and nothing changes; false then.
    bool LeggiGridFrame1();
    /// Every control from the settings.
    void CaricaDati();
    /// Every control into the settings; refused as LeggiGridFrame1.
    bool AggiornaDati();
    /// The "Inversion Parameters" controls from DefaultInversione.
    void RiempiGridFrame1();
    /// Asks for a colour file ("Load New Colour Scale Data File") and loads it into strip
    /// n (1..4; nothing is painted for another n). The colour tables are not rebuilt.
    void LoadColor(std::int16_t& n);
    /// Scale 5 of TabellaColori from the six scroll bars, and its preview in ScalaPic.
    void DisegnaScalaRGB();
    /// Scales 0..4 of TabellaColori from the four strips.
    void CaricaTabellaColori();
    /// Offered to the 3D viewer's refresh of every window; the form does nothing.
    void AggiornaParametri3D(SliceStore& store) override { (void)store; }
    void AggiornaDati3D(SliceStore& store) override { (void)store; }

    /// What the controls hold now, and the controls set from values.
    ConfigFormValues Values() const;
    void SetValues(const ConfigFormValues& values);

    const ColourStrips& Strips() const { return strips_; }

    // "Data Filter Criteria".
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;
    QLineEdit* Text20;
    QLineEdit* Text21;
    QLineEdit* Text22;
    QLineEdit* Text23;
    QLineEdit* Text24;
    QLineEdit* Text25;

    // "Inversion Parameters".
    QWidget* GridFrame;
    QCheckBox* Modelchk;
    QCheckBox* RmLftChk;
    QCheckBox* RmRgtChk;
    QCheckBox* FlatChk;
    QCheckBox* IPchk;
    QCheckBox* BkgChk;
    QLineEdit* NCellXSpaceTxt;
    QLineEdit* CellsBkgLftTxt;
    QLineEdit* CellsBkgRgtTxt;
    QLineEdit* RemoteLftPosTxt;
    QLineEdit* RemoteRgtPosTxt;
    QLineEdit* RemNodeLeftTxt;
    QLineEdit* RemNodeRgtTxt;
    QLineEdit* DepthTxt;
    QLineEdit* CellZForegTxt;
    QLineEdit* CellZBkgTxt;
    QLineEdit* HCelleZTxt;
    QLineEdit* BkgRhoTxt;
    QLineEdit* BkgIPtxt;
    QLineEdit* ErrCTxt;
    QLineEdit* ErrIPtxt;

    // "Section".
    QLineEdit* Text7;
    QLineEdit* contourtxt;

    // Names and units of the quantities 0..3.
    std::array<QLineEdit*, kGrandezzeConUnita> RhoIpTxt;
    std::array<QLineEdit*, kGrandezzeConUnita> UnitTxt;

    // "RGB colours scale".
    QScrollBar* HSBred;
    QScrollBar* HSBredw;
    QScrollBar* HSBgreen;
    QScrollBar* HSBgreenw;
    QScrollBar* HSBblu;
    QScrollBar* HSBbluw;
    QLineEdit* Redtxt;
    QLineEdit* redwtxt;
    QLineEdit* Greentxt;
    QLineEdit* greenwtxt;
    QLineEdit* Blutxt;
    QLineEdit* bluwtxt;
    PictureBox* ScalaPic;
    QLabel* xlbl;
    QLabel* ylbl;
    /// RainbowPic, RainBowPic2, RainBowPic3, RainBowPic4.
    std::array<PictureBox*, 4> RainbowPics;
    /// Color1Cmd..Color4Cmd, the "<<" buttons.
    std::array<QPushButton*, 4> ColorCmds;
    /// Scale1Opt..Scale5Opt.
    std::array<QRadioButton*, 5> ScaleOpts;

    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* SetDefCmd;

private:
    QWidget* body_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;

    /// A text box and the member of ConfigFormValues that holds its text.
    struct TextBoxField
    {
        QLineEdit* Box;
        std::string ConfigFormValues::*Field;
    };
    /// A check box and the member of ConfigFormValues that holds its state.
    struct CheckBoxField
    {
        QCheckBox* Box;
        bool ConfigFormValues::*Field;
    };

    void BuildControls();
    std::array<QLineEdit*, 12> FilterBoxes() const;
    /// The "Inversion Parameters" text boxes in the order of kInversionBoxes.
    std::array<TextBoxField, 15> InversionBoxes() const;
    /// The "Inversion Parameters" check boxes.
    std::array<CheckBoxField, 6> CheckBoxes() const;
    std::array<QScrollBar*, 6> ScrollBars() const;
    std::array<QLineEdit*, 6> ScrollTexts() const;
    void RepaintStrip(int n);
    /// The form's controls applied to a copy of the settings; false (after the message) when
    /// a value is refused.
    bool Apply(SharedSettings& settings);
    void Refused(const std::string& reason);

    void Command1_Click();
    void Command2_Click();
    void SetDefCmd_Click();
    void CellBox_Enter(QLineEdit* box, std::int16_t DefaultInversione::*field);
    void ScalaPic_MouseMove(double x, double y);

    ProgramContext& context_;
    ConfigurationFiles files_;
    /// The form's own file dialog (filter list as the main one, entry 12 first).
    SaveOpen dialog_;
    ColourStrips strips_ = BuiltInStrips();
    QButtonGroup* scaleGroup_;
};

} // namespace resivo
