/*
 * Builds the configuration window in code and moves values between its controls, the shared
 * settings and the configuration file. Data passes through ConfigFormValues: Values reads the
 * controls into it, SetValues writes it back, and free functions of the namespace convert between
 * it and the settings. Save works on a copy of the settings, which replaces the live ones once the
 * file is written. Two paths skip that copy: Enter in one of three cell boxes stores that field at
 * once, and the RGB scroll bars redraw scale 5 at once. The controls must exist before the load,
 * which fills them.
 */
#include "shell/ui/Config.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "platform/ui/QtText.h"
#include "shell/StartUp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace resivo
{

namespace
{

// Serves as the window title and as the title of the form's message boxes.
constexpr const char* kCaption = "Configuration";
constexpr const char* kScaleTip = "Set Default Colour Scale";
// The colour-file dialog offers the main filter list with "ASCII File [DAT]" first.
constexpr std::int16_t kFiltroDat = 12;
constexpr int kPreviewHeight = 128;

// Makes a text box owned by `parent`. The object name matters to the code: CellBox_Enter looks up
// a box's caption by it.
QLineEdit* Box(QWidget* parent, const char* name, const char* tip = nullptr)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (tip != nullptr)
    {
        box->setToolTip(tip);
    }
    return box;
}

// A fixed-size picture, its surface made at once so that drawing on the hidden form is kept.
PictureBox* FixedPicture(QWidget* parent, const char* name, int width, int height)
{
    auto* picture = new PictureBox(parent);
    picture->setObjectName(name);
    picture->setFixedSize(width, height);
    picture->Surface().Resize(width, height);
    return picture;
}

} // namespace

// Members are initialised before the body runs, so strips_ already holds the built-in strips when
// LeggiConfigurazione receives it.
Config::Config(ProgramContext& context, QWidget* parent)
    : QWidget(parent), context_(context),
      files_(LocateConfiguration(context.PercorsoProgramma, context.UserConfigurationFile)),
      dialog_(context.Platform.FileDialogs)
{
    setObjectName("Config");
    setWindowTitle(kCaption);
    BuildControls();

    // The load: the form's file dialog, the file into the settings and strips, the controls.
    dialog_.SetFilter(kFiltroPrincipale);
    dialog_.SetFilterN(kFiltroDat);
    // Must come before the painting and CaricaDati, which show whatever the strips and the
    // settings hold at that moment.
    LeggiConfigurazione(files_, context_, strips_);
    for (int n = 1; n <= 4; ++n)
    {
        RepaintStrip(n);
    }
    CaricaDati();
}

// Creates the controls, lays them out and connects the signals last. The control pointers have no
// initial value, so InversionBoxes, CheckBoxes, ScrollBars and ScrollTexts may be called only
// after the controls they return are made.
void Config::BuildControls()
{
    // "Data Filter Criteria": the limits in pairs, low and high.
    auto* filters = new QGroupBox("Data Filter Criteria", this);
    auto* filterGrid = new QGridLayout(filters);
    // Holds the addresses of the member pointers, so that the loop can assign them. The order must
    // match kFilterBoxes, which supplies the object names and captions.
    std::array<QLineEdit**, 12> filterBoxes = {&Text1,  &Text2,  &Text3,  &Text4,
                                               &Text5,  &Text6,  &Text20, &Text21,
                                               &Text22, &Text23, &Text24, &Text25};
    for (std::size_t i = 0; i < filterBoxes.size(); ++i)
    {
        *filterBoxes[i] = Box(filters, kFilterBoxes[i].Control);
        // Two boxes share a row, each with its label on the left: i = 5 gives row 2, label column
        // 2 and box column 3.
        const int row = static_cast<int>(i / 2);
        const int column = static_cast<int>(i % 2) * 2;
        filterGrid->addWidget(new QLabel(kFilterBoxes[i].Caption, filters), row, column);
        filterGrid->addWidget(*filterBoxes[i], row, column + 1);
    }

    // "Inversion Parameters".
    auto* grid = new QGroupBox("Inversion Parameters", this);
    GridFrame = grid;
    GridFrame->setObjectName("GridFrame");
    auto* gridLayout = new QGridLayout(grid);
    NCellXSpaceTxt = Box(grid, "NCellXSpaceTxt", "Number of model cells per electrodes space");
    CellsBkgLftTxt =
        Box(grid, "CellsBkgLftTxt", "Number of cells of background in the left of the section");
    CellsBkgRgtTxt =
        Box(grid, "CellsBkgRgtTxt", "Number of cells of background in the right of the section");
    RemoteLftPosTxt = Box(grid, "RemoteLftPosTxt");
    RemoteRgtPosTxt = Box(grid, "RemoteRgtPosTxt");
    RemNodeLeftTxt = Box(grid, "RemNodeLeftTxt");
    RemNodeRgtTxt = Box(grid, "RemNodeRgtTxt");
    DepthTxt = Box(grid, "DepthTxt");
    CellZForegTxt = Box(grid, "CellZForegTxt");
    CellZBkgTxt = Box(grid, "CellZBkgTxt");
    HCelleZTxt = Box(grid, "HCelleZTxt", "Cell's height in Z dimension");
    BkgRhoTxt = Box(grid, "BkgRhoTxt");
    ErrCTxt = Box(grid, "ErrCTxt");
    BkgIPtxt = Box(grid, "BkgIPtxt");
    ErrIPtxt = Box(grid, "ErrIPtxt");
    // Index i pairs a box with kInversionBoxes[i], so both lists must keep the same order, or
    // captions land beside the wrong boxes.
    const auto inversionBoxes = InversionBoxes();
    for (std::size_t i = 0; i < inversionBoxes.size(); ++i)
    {
        gridLayout->addWidget(new QLabel(kInversionBoxes[i].Caption, grid), static_cast<int>(i), 0);
        gridLayout->addWidget(inversionBoxes[i].Box, static_cast<int>(i), 1);
    }
    const auto check = [grid](const char* name, const char* caption)
    {
        auto* box = new QCheckBox(caption, grid);
        box->setObjectName(name);
        return box;
    };
    Modelchk = check("Modelchk", "User Defined Model");
    RmLftChk = check("RmLftChk", "Remote Lft.");
    RmRgtChk = check("RmRgtChk", "Remote Rgt.");
    FlatChk = check("FlatChk", "Flat");
    IPchk = check("IPchk", "Invert IP");
    BkgChk = check("BkgChk", "Rho Bkg. Model");
    // The check boxes follow the 15 text rows, so they take rows 15 to 20, each across both
    // columns.
    int row = static_cast<int>(inversionBoxes.size());
    for (const CheckBoxField& field : CheckBoxes())
    {
        gridLayout->addWidget(field.Box, row++, 0, 1, 2);
    }

    // "Section".
    auto* section = new QGroupBox("Section", this);
    auto* sectionGrid = new QGridLayout(section);
    Text7 = Box(section, "Text7");
    contourtxt = Box(section, "contourtxt");
    sectionGrid->addWidget(new QLabel("Pti. / cell", section), 0, 0);
    sectionGrid->addWidget(Text7, 0, 1);
    sectionGrid->addWidget(new QLabel("Contour", section), 1, 0);
    sectionGrid->addWidget(contourtxt, 1, 1);

    // Names and units of the quantities.
    auto* units = new QGroupBox("Names and Units", this);
    auto* unitGrid = new QGridLayout(units);
    for (int q = 0; q < kGrandezzeConUnita; ++q)
    {
        const std::string n = std::to_string(q);
        // Made with an empty name because the real one is built from q just below; quantity 0 ends
        // in "txt", the others in "Txt".
        RhoIpTxt[q] = Box(units, "");
        RhoIpTxt[q]->setObjectName(ToQString((q == 0 ? "RhoIp0txt" : "RhoIp" + n + "Txt")));
        UnitTxt[q] = Box(units, "");
        UnitTxt[q]->setObjectName(ToQString("Unit" + n + "Txt"));
        unitGrid->addWidget(RhoIpTxt[q], q, 0);
        unitGrid->addWidget(UnitTxt[q], q, 1);
    }

    // "RGB colours scale": the six end values, the preview and the four strips.
    auto* rgb = new QGroupBox("RGB colours scale", this);
    auto* rgbLayout = new QGridLayout(rgb);
    const auto scroll = [rgb](const char* name)
    {
        auto* bar = new QScrollBar(Qt::Horizontal, rgb);
        bar->setObjectName(name);
        // QScrollBar clamps to this range, so a value set from the settings also ends up within
        // 0..255.
        bar->setRange(0, 255);
        bar->setMinimumWidth(120);
        return bar;
    };
    HSBred = scroll("HSBred");
    HSBredw = scroll("HSBredw");
    HSBgreen = scroll("HSBgreen");
    HSBgreenw = scroll("HSBgreenw");
    HSBblu = scroll("HSBblu");
    HSBbluw = scroll("HSBbluw");
    Redtxt = Box(rgb, "Redtxt");
    redwtxt = Box(rgb, "redwtxt");
    Greentxt = Box(rgb, "Greentxt");
    greenwtxt = Box(rgb, "greenwtxt");
    Blutxt = Box(rgb, "Blutxt");
    bluwtxt = Box(rgb, "bluwtxt");
    const char* letters[3] = {"R", "G", "B"};
    const auto bars = ScrollBars();
    const auto texts = ScrollTexts();
    for (int i = 0; i < 6; ++i)
    {
        texts[i]->setFixedWidth(40);
        // i = 3 gives r = 1 and c = 3, so HSBgreenw sits in row 1, column 4, with its box in
        // column 5. The colour letter is added once per row, at the even i.
        const int r = i / 2;
        const int c = (i % 2) * 3;
        if (i % 2 == 0)
        {
            rgbLayout->addWidget(new QLabel(letters[r], rgb), r, 0);
        }
        rgbLayout->addWidget(bars[i], r, c + 1);
        rgbLayout->addWidget(texts[i], r, c + 2);
    }
    ScalaPic = FixedPicture(rgb, "ScalaPic", 256, kPreviewHeight);
    // Without tracking, Qt reports mouse moves only while a button is held, and the position
    // read-out follows those moves.
    ScalaPic->setMouseTracking(true);
    xlbl = new QLabel(rgb);
    xlbl->setObjectName("xlbl");
    ylbl = new QLabel(rgb);
    ylbl->setObjectName("ylbl");
    // The ids 1 to 5 given here are what Values reads back as ScaleOption. Options 1 to 4 are
    // placed beside the strips, option 5 beside the preview.
    scaleGroup_ = new QButtonGroup(this);
    for (int n = 1; n <= 5; ++n)
    {
        auto* option = new QRadioButton(ToQString("Scale " + std::to_string(n)), rgb);
        option->setObjectName(ToQString("Scale" + std::to_string(n) + "Opt"));
        if (n <= 3)
        {
            option->setToolTip(kScaleTip);
        }
        scaleGroup_->addButton(option, n);
        ScaleOpts[n - 1] = option;
    }
    auto* preview = new QHBoxLayout;
    preview->addWidget(ScalaPic);
    preview->addWidget(ScaleOpts[4], 0, Qt::AlignTop);
    preview->addStretch(1);
    rgbLayout->addLayout(preview, 3, 0, 1, 7);
    auto* readOut = new QHBoxLayout;
    readOut->addWidget(xlbl);
    readOut->addWidget(ylbl);
    readOut->addStretch(1);
    rgbLayout->addLayout(readOut, 4, 0, 1, 7);
    const char* stripNames[4] = {"RainbowPic", "RainBowPic2", "RainBowPic3", "RainBowPic4"};
    for (int s = 0; s < 4; ++s)
    {
        RainbowPics[s] = FixedPicture(rgb, stripNames[s], ColourStrip::kColumns, kStripHeight);
        ColorCmds[s] = new QPushButton("<<", rgb);
        ColorCmds[s]->setObjectName(ToQString("Color" + std::to_string(s + 1) + "Cmd"));
        ColorCmds[s]->setFixedWidth(36);
        auto* strip = new QHBoxLayout;
        strip->addWidget(RainbowPics[s]);
        strip->addWidget(ColorCmds[s]);
        strip->addWidget(ScaleOpts[s]);
        strip->addStretch(1);
        // Rows 0 to 2 hold the scroll bars, 3 the preview and 4 the read-out, so the strips take
        // rows 5 to 8.
        rgbLayout->addLayout(strip, 5 + s, 0, 1, 7);
    }

    Command1 = new QPushButton("Save", this);
    Command1->setObjectName("Command1");
    Command2 = new QPushButton("Exit", this);
    Command2->setObjectName("Command2");
    SetDefCmd = new QPushButton("Reset Defaults", this);
    SetDefCmd->setObjectName("SetDefCmd");

    auto* left = new QVBoxLayout;
    left->addWidget(filters);
    left->addWidget(section);
    left->addWidget(units);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(rgb);
    right->addStretch(1);
    // The frames scroll inside the form and the buttons stay under them, so that Save and
    // Exit can be reached in a workspace smaller than the form (a 1024 x 720 screen).
    body_ = new QWidget;
    body_->setObjectName("ConfigBody");
    auto* top = new QHBoxLayout(body_);
    top->addLayout(left);
    top->addWidget(GridFrame, 0, Qt::AlignTop);
    top->addLayout(right);
    auto* frames = new QScrollArea(this);
    frames->setObjectName("ConfigScroll");
    frames->setFrameShape(QFrame::NoFrame);
    // Lets the body grow with the scroll area; otherwise it would keep its own size in a larger
    // window.
    frames->setWidgetResizable(true);
    frames->setWidget(body_);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);
    buttons_->addWidget(SetDefCmd);
    buttons_->addWidget(Command1);
    buttons_->addWidget(Command2);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frames, 1);
    outer->addLayout(buttons_);

    connect(Command1, &QPushButton::clicked, this, &Config::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Config::Command2_Click);
    connect(SetDefCmd, &QPushButton::clicked, this, &Config::SetDefCmd_Click);
    for (int s = 0; s < 4; ++s)
    {
        connect(ColorCmds[s], &QPushButton::clicked, this,
                [this, s]
                {
                    // LoadColor takes its number by reference, so it needs a variable. s is
                    // captured by value because the loop is long over when the button is clicked.
                    std::int16_t n = static_cast<std::int16_t>(s + 1);
                    LoadColor(n);
                });
    }
    for (int i = 0; i < 6; ++i)
    {
        QLineEdit* text = texts[i];
        // A scroll bar shows its value in its box; the box's change redraws the scale from the
        // scroll bars, so a number typed into a box moves nothing.
        connect(bars[i], &QScrollBar::valueChanged, text,
                [text](int value) { text->setText(QString::number(value)); });
        // textChanged also fires when code changes the text, so a bar move reaches the preview
        // through its box, and SetValues can redraw it too.
        connect(text, &QLineEdit::textChanged, this, [this] { DisegnaScalaRGB(); });
    }
    // Enter in these three boxes writes to the live settings without Save. The pointer to member
    // tells CellBox_Enter which field belongs to the box.
    connect(NCellXSpaceTxt, &QLineEdit::returnPressed, this,
            [this] { CellBox_Enter(NCellXSpaceTxt, &DefaultInversione::NCellXSpace); });
    connect(CellsBkgLftTxt, &QLineEdit::returnPressed, this,
            [this] { CellBox_Enter(CellsBkgLftTxt, &DefaultInversione::CellsBkgLft); });
    connect(CellsBkgRgtTxt, &QLineEdit::returnPressed, this,
            [this] { CellBox_Enter(CellsBkgRgtTxt, &DefaultInversione::CellsBkgRgt); });
    connect(ScalaPic, &PictureBox::MouseMove, this,
            [this](int, double x, double y) { ScalaPic_MouseMove(x, y); });
}

// Asks the body directly, because QScrollArea limits its own size hint. With frames of 900 x 700,
// a button row of 250 x 25, spacing 6 and margins of 9, the result is 918 x 749.
QSize Config::sizeHint() const
{
    // The whole form without scrolling: the frames, then the row of buttons.
    const QSize frames = body_->sizeHint();
    const QSize row = buttons_->sizeHint();
    const QMargins margins = layout()->contentsMargins();
    return {std::max(frames.width(), row.width()) + margins.left() + margins.right(),
            frames.height() + layout()->spacing() + row.height() + margins.top() +
                margins.bottom()};
}

// Keeps the order of the list in BuildControls. Index i is also the slot in
// ConfigFormValues::FilterBoxes, so Values and SetValues agree on which text belongs to which box.
std::array<QLineEdit*, 12> Config::FilterBoxes() const
{
    return {Text1,  Text2,  Text3,  Text4,  Text5,  Text6,
            Text20, Text21, Text22, Text23, Text24, Text25};
}

// Two bars for each of red, green and blue. Index i must match ScrollTexts, since BuildControls
// connects bar i to box i.
std::array<QScrollBar*, 6> Config::ScrollBars() const
{
    return {HSBred, HSBredw, HSBgreen, HSBgreenw, HSBblu, HSBbluw};
}

std::array<QLineEdit*, 6> Config::ScrollTexts() const
{
    return {Redtxt, redwtxt, Greentxt, greenwtxt, Blutxt, bluwtxt};
}

// Pairs each box with its ConfigFormValues member, so that Values and SetValues share one list and
// cannot differ in which member a box uses.
std::array<Config::TextBoxField, 15> Config::InversionBoxes() const
{
    using V = ConfigFormValues;
    return {{
        {NCellXSpaceTxt, &V::NCellXSpaceTxt},
        {CellsBkgLftTxt, &V::CellsBkgLftTxt},
        {CellsBkgRgtTxt, &V::CellsBkgRgtTxt},
        {RemoteLftPosTxt, &V::RemoteLftPosTxt},
        {RemoteRgtPosTxt, &V::RemoteRgtPosTxt},
        {RemNodeLeftTxt, &V::RemNodeLeftTxt},
        {RemNodeRgtTxt, &V::RemNodeRgtTxt},
        {DepthTxt, &V::DepthTxt},
        {CellZForegTxt, &V::CellZForegTxt},
        {CellZBkgTxt, &V::CellZBkgTxt},
        {HCelleZTxt, &V::HCelleZTxt},
        {BkgRhoTxt, &V::BkgRhoTxt},
        {ErrCTxt, &V::ErrCTxt},
        {BkgIPtxt, &V::BkgIPtxt},
        {ErrIPtxt, &V::ErrIPtxt},
    }};
}

// The sequence is also the order of the check boxes from top to bottom, as BuildControls adds them
// in a loop over this list.
std::array<Config::CheckBoxField, 6> Config::CheckBoxes() const
{
    using V = ConfigFormValues;
    return {{
        {Modelchk, &V::Modelchk},
        {RmLftChk, &V::RmLftChk},
        {RmRgtChk, &V::RmRgtChk},
        {FlatChk, &V::FlatChk},
        {IPchk, &V::IPchk},
        {BkgChk, &V::BkgChk},
    }};
}

// Takes the controls as they stand, with the text unparsed. Bad numbers come to light later, when
// the conversion to settings raises a RuntimeError.
ConfigFormValues Config::Values() const
{
    ConfigFormValues v;
    const auto filters = FilterBoxes();
    for (std::size_t i = 0; i < filters.size(); ++i)
    {
        v.FilterBoxes[i] = ToUtf8(filters[i]->text());
    }
    for (const CheckBoxField& field : CheckBoxes())
    {
        v.*field.Field = field.Box->isChecked();
    }
    for (const TextBoxField& field : InversionBoxes())
    {
        v.*field.Field = ToUtf8(field.Box->text());
    }
    v.Text7 = ToUtf8(Text7->text());
    v.contourtxt = ToUtf8(contourtxt->text());
    const auto bars = ScrollBars();
    const auto texts = ScrollTexts();
    for (int i = 0; i < 6; ++i)
    {
        v.ScrollBars[i] = bars[i]->value();
        v.ScrollTexts[i] = ToUtf8(texts[i]->text());
    }
    // checkedId gives -1 when no option is chosen, which is stored here as 0; SetValues then
    // leaves the option buttons alone.
    v.ScaleOption = std::max(scaleGroup_->checkedId(), 0);
    for (int q = 0; q < kGrandezzeConUnita; ++q)
    {
        v.NameBoxes[q] = ToUtf8(RhoIpTxt[q]->text());
        v.UnitBoxes[q] = ToUtf8(UnitTxt[q]->text());
    }
    return v;
}

// Setting a control fires the same change signals as user input, so new scroll values also redraw
// the RGB scale.
void Config::SetValues(const ConfigFormValues& v)
{
    const auto filters = FilterBoxes();
    for (std::size_t i = 0; i < filters.size(); ++i)
    {
        filters[i]->setText(ToQString(v.FilterBoxes[i]));
    }
    for (const CheckBoxField& field : CheckBoxes())
    {
        field.Box->setChecked(v.*field.Field);
    }
    for (const TextBoxField& field : InversionBoxes())
    {
        field.Box->setText(ToQString(v.*field.Field));
    }
    Text7->setText(ToQString(v.Text7));
    contourtxt->setText(ToQString(v.contourtxt));
    const auto bars = ScrollBars();
    const auto texts = ScrollTexts();
    for (int i = 0; i < 6; ++i)
    {
        // The bar goes first: its change writes its number into the box, and the stored text then
        // replaces that number. In the other order the bar would overwrite the stored text.
        bars[i]->setValue(v.ScrollBars[i]);
        texts[i]->setText(ToQString(v.ScrollTexts[i]));
    }
    if (v.ScaleOption >= 1 && v.ScaleOption <= 5)
    {
        ScaleOpts[v.ScaleOption - 1]->setChecked(true);
    }
    for (int q = 0; q < kGrandezzeConUnita; ++q)
    {
        RhoIpTxt[q]->setText(ToQString(v.NameBoxes[q]));
        UnitTxt[q]->setText(ToQString(v.UnitBoxes[q]));
    }
}

// The message promises that nothing changed, so callers must leave the setting alone when they
// report a refusal. The text is joined with a semicolon, so `reason` should have no closing full
// stop.
void Config::Refused(const std::string& reason)
{
    context_.Platform.Ask.MessageBox(reason + "; the setting keeps its value.", kCaption,
                                     MessageButtons::Ok, MessageIcon::Exclamation);
}

// After false, `settings` may be partly filled, so callers pass a copy and drop it. The user has
// already seen the message by then.
bool Config::Apply(SharedSettings& settings)
{
    try
    {
        // The prefix is needed: inside the class the plain name finds the member AggiornaDati,
        // which takes no arguments.
        resivo::AggiornaDati(Values(), settings);
        return true;
    }
    catch (const RuntimeError& e)
    {
        Refused(e.Description());
        return false;
    }
}

bool Config::LeggiGridFrame1()
{
    // The conversion fills a copy, so an error halfway through cannot leave DefaultInversione with
    // a mix of old and new values.
    DefaultInversione updated = context_.DefaultInversione;
    try
    {
        resivo::LeggiGridFrame1(Values(), updated);
    }
    catch (const RuntimeError& e)
    {
        Refused(e.Description());
        return false;
    }
    context_.DefaultInversione = updated;
    return true;
}

void Config::CaricaDati()
{
    // Starts from what the controls hold, so a member that the free function does not set goes
    // back to its control unchanged.
    ConfigFormValues v = Values();
    resivo::CaricaDati(context_, v);
    SetValues(v);
}

// Changes the settings in memory only; writing the file is left to Command1_Click.
bool Config::AggiornaDati()
{
    SharedSettings updated = context_;
    if (!Apply(updated))
    {
        return false;
    }
    // The cast limits the assignment to the SharedSettings part; the rest of the ProgramContext is
    // not touched.
    static_cast<SharedSettings&>(context_) = updated;
    return true;
}

// SetValues writes every control, but those outside the frame get back the values just read from
// them.
void Config::RiempiGridFrame1()
{
    ConfigFormValues v = Values();
    resivo::RiempiGridFrame1(context_.DefaultInversione, v);
    SetValues(v);
}

// n counts from 1 and is not checked here: the constructor passes 1..4 and LoadColor tests the
// range first.
void Config::RepaintStrip(int n)
{
    PaintStrip(strips_[n - 1], RainbowPics[n - 1]->Surface());
}

// Changes the strip and its picture, not TabellaColori: the new colours reach scales 0 to 4 when
// CaricaTabellaColori next runs, for example on Save.
void Config::LoadColor(std::int16_t& n)
{
    dialog_.SetDialogTitle("Load New Colour Scale Data File");
    dialog_.FOpen();
    const std::string file = dialog_.FileName();
    // The test follows the dialog, so an n outside 1..4 still asks for a file and then changes
    // nothing.
    if (file.empty() || n < 1 || n > 4)
    {
        return;
    }
    // A temporary picture of one strip's size, 256 x 20, for LoadColourFile to work with; the
    // visible picture is painted afterwards from the strip.
    ImagePicture image(ColourStrip::kColumns, kStripHeight);
    LoadColourFile(strips_[n - 1], file, image);
    RepaintStrip(n);
}

// Updates the live colour table together with the preview, so moving a scroll bar takes effect
// before any Save.
void Config::DisegnaScalaRGB()
{
    const ValoriRGB valori = {HSBred->value(),    HSBredw->value(), HSBgreen->value(),
                              HSBgreenw->value(), HSBblu->value(),  HSBbluw->value()};
    resivo::DisegnaScalaRGB(valori, context_.TabellaColori, &ScalaPic->Surface());
}

// Depends on strips_ alone, so it can be run again after any change to the strips.
void Config::CaricaTabellaColori()
{
    resivo::CaricaTabellaColori(strips_, context_.TabellaColori);
}

void Config::Command1_Click()
{
    // The settings change only when the file is written: a refused value or a failed save
    // leaves memory, the colour tables and the old file as they were.
    SharedSettings updated = context_;
    if (!Apply(updated))
    {
        return;
    }
    try
    {
        // Writes the copy, not the live settings, because the live ones must stay as they were if
        // this raises an error.
        SalvaConfigurazione(files_.UserFile, updated, strips_);
    }
    catch (const RuntimeError& e)
    {
        // Names the file the error carries, if it has one, since that may differ from the user's
        // configuration file.
        const std::string file = e.FileName().empty() ? files_.UserFile : e.FileName();
        context_.Platform.Ask.MessageBox("The configuration could not be saved to " + file + ": " +
                                             e.Description(),
                                         kCaption, MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    // Reached only after a successful write. The preview and the tables are then rebuilt, which
    // brings in strips loaded through the "<<" buttons.
    static_cast<SharedSettings&>(context_) = updated;
    DisegnaScalaRGB();
    CaricaTabellaColori();
}

void Config::Command2_Click()
{
    // "Exit" hides the form (its child window); nothing is copied or saved.
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
    {
        // Inside a workspace the parent is the child window; hiding the form alone would leave
        // that window's empty frame on screen.
        window->hide();
    }
    else
    {
        hide();
    }
}

// Works on the live settings, with no copy and no file written. CaricaDati then refills the
// controls from the settings, so edits not yet saved are replaced.
void Config::SetDefCmd_Click()
{
    ImpostaUnitaDefault(context_);
    CaricaDati();
}

// A number that is refused raises the error before the assignment, so the field keeps its value.
// The other boxes are neither read nor checked.
void Config::CellBox_Enter(QLineEdit* box, std::int16_t DefaultInversione::*field)
{
    try
    {
        context_.DefaultInversione.*field =
            IntegerBoxValue(ToUtf8(box->text()), InversionBoxCaption(ToUtf8(box->objectName())));
    }
    catch (const RuntimeError& e)
    {
        Refused(e.Description());
    }
}

// Runs for each mouse move over ScalaPic and shows the coordinates as PictureBox reports them,
// with at most one decimal.
void Config::ScalaPic_MouseMove(double x, double y)
{
    xlbl->setText(ToQString(FormatPattern(x, "####0.#")));
    ylbl->setText(ToQString(FormatPattern(y, "####0.#")));
}

} // namespace resivo
