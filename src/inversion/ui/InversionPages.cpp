/*
 * Builds the two pages of the inversion panel out of Qt widgets and keeps them in step with the
 * plain values of the panel. Each text box or check box is tied to one member of PanelControls
 * when it is created, and the copying in both directions runs over these pairs. A button or check
 * box that has a handler first copies the widgets into the panel, then calls the handler, then
 * copies the panel back and reports the change. The model table follows its own path: clicks and
 * edits go directly to the panel's grid, and each refresh rebuilds it. A separate waiter holds its
 * caller in a nested event loop until the panel is confirmed, cancelled or the window closes.
 */
#include "inversion/ui/InversionPages.h"

#include "platform/Twips.h"
#include "platform/ui/GridAlignment.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace resivo
{

namespace
{

// Fixed width in pixels that AddBox gives to each text box, so the boxes line up in the narrow
// grid columns.
constexpr int kBoxWidth = 50;
// The pages are narrow (3600 twips): a small font keeps every caption whole.
constexpr int kPagePointSize = 7;

QLabel* Caption(QWidget* parent, const char* text, bool bold = false)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // The size hint depends on the font inherited from the parent, so PageGrid must have set the
    // page's small font before a caption is made. The minimum width then stops the layout from
    // squeezing the text.
    label->setMinimumWidth(label->sizeHint().width());
    if (bold)
    {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The button carries an icon and no text, so the tooltip is what tells the user its purpose. The
// caller places the button and connects its click.
QPushButton* PictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap pixmap,
                           const char* toolTip)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(pixmap));
    button->setToolTip(QString::fromUtf8(toolTip));
    return button;
}

// Sets up one page of the panel: its font, box and grid.
QGridLayout* PageGrid(QFrame& frame)
{
    QFont font = frame.font();
    font.setPointSize(kPagePointSize);
    // Widgets created later with this frame as parent inherit the font, which is why both page
    // builders call PageGrid before adding anything.
    frame.setFont(font);
    frame.setFrameShape(QFrame::Box);
    // Makes the frame paint its own background, so that whatever lies beneath the page does not
    // show through.
    frame.setAutoFillBackground(true);
    // Constructing the layout with the frame installs it there and gives the frame ownership, so
    // nobody deletes it by hand.
    auto* grid = new QGridLayout(&frame);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    return grid;
}

} // namespace

// The object is a child of gridFrame and is deleted with it. The widgets are created blank here
// and the panel's values are not yet copied in. Since Run starts with Collect, Show has to be
// called before the user can trigger a handler; otherwise the blank boxes would overwrite the
// panel's values.
InversionPages::InversionPages(InversionPanel& panel, QFrame& gridFrame, QFrame& meshFrame,
                               QTableWidget& grid1, std::function<void()> changed,
                               std::function<void()> chooseName)
    : QObject(&gridFrame), panel_(panel), grid1_(grid1), changed_(std::move(changed)),
      chooseName_(std::move(chooseName))
{
    BuildBasePage(gridFrame);
    BuildDetailsPage(meshFrame);
    connect(&grid1_, &QTableWidget::cellClicked, this,
            [this](int row, int column)
            {
                // The panel's grid decides what a click selects, and the Qt table then mirrors its
                // Row, Col, RowSel and ColSel.
                GridTable& table = panel_.Grid1;
                table.Click(row, column);
                // setRangeSelected adds to the existing selection, and Qt has already applied its
                // own selection for the click, so the old one is dropped first.
                grid1_.clearSelection();
                grid1_.setRangeSelected(
                    QTableWidgetSelectionRange(table.Row, std::min(table.Col, table.ColSel),
                                               table.RowSel, table.ColSel),
                    true);
            });
    connect(&grid1_, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item)
            {
                // itemChanged also fires while ShowTable fills the cells, and showing_ keeps those
                // writes from coming back as edits. Under another tag the cells do not belong to
                // the model table, so nothing is stored. A real edit is stored at once, without
                // Run and so without calling changed_.
                if (!showing_ && panel_.Grid1.Tag == "modello")
                {
                    panel_.Grid1.SetText(item->row(), item->column(), ToUtf8(item->text()));
                }
            });
}

// Creates a box and registers it with the PanelControls member it edits; that registration is all
// Collect and Show need to include it. The object name is the key by which Box finds it. A null
// toolTip leaves the box without one.
QLineEdit* InversionPages::AddBox(QWidget* parent, const char* name,
                                  std::string PanelControls::*field, const char* toolTip)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFixedWidth(kBoxWidth);
    if (toolTip != nullptr)
    {
        box->setToolTip(QString::fromUtf8(toolTip));
    }
    boxes_.emplace_back(box, field);
    return box;
}

// Counterpart of AddBox for check boxes, whose state is kept as a number in the given member. An
// empty caption is used where the caller sets an icon instead.
QCheckBox* InversionPages::AddCheck(QWidget* parent, const char* name, const char* caption,
                                    std::int16_t PanelControls::*field, const char* toolTip)
{
    auto* check = new QCheckBox(QString::fromUtf8(caption), parent);
    check->setObjectName(name);
    if (toolTip != nullptr)
    {
        check->setToolTip(QString::fromUtf8(toolTip));
    }
    checks_.emplace_back(check, field);
    return check;
}

// Searches the registered text boxes by object name, so it finds a box only after AddBox has run
// for it, and does not find check boxes. An unknown name gives null.
QLineEdit* InversionPages::Box(const std::string& name) const
{
    for (const auto& [box, field] : boxes_)
    {
        if (box->objectName().toStdString() == name)
        {
            return box;
        }
    }
    return nullptr;
}

// Lays out the base page in four columns: a caption and up to three widgets. The variable row
// always names the next free row, so the order of the statements is the order on the page.
void InversionPages::BuildBasePage(QFrame& frame)
{
    QGridLayout* grid = PageGrid(frame);
    int row = 0;
    grid->addWidget(Caption(&frame, panel_text::kGridFrame, true), row++, 0, 1, 4);
    NelLbl = new QLabel(&frame);
    NelLbl->setObjectName("NelLbl");
    grid->addWidget(NelLbl, row++, 0, 1, 4);
    auto* electrodes = new QHBoxLayout;
    electrodes->addWidget(AddBox(&frame, "EiniTxt", &PanelControls::EiniTxt));
    electrodes->addWidget(new QLabel("-", &frame));
    electrodes->addWidget(AddBox(&frame, "EfinTxt", &PanelControls::EfinTxt));
    electrodes->addStretch();
    grid->addLayout(electrodes, row++, 0, 1, 4);
    SpaceLbl = new QLabel(&frame);
    SpaceLbl->setObjectName("SpaceLbl");
    grid->addWidget(SpaceLbl, row++, 0, 1, 4);

    // Adds one captioned row and advances the shared row counter, which it captures by reference;
    // calls can therefore be mixed with direct addWidget calls. A null b or c leaves its column
    // empty.
    const auto line =
        [&](const char* caption, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr)
    {
        grid->addWidget(Caption(&frame, caption), row, 0);
        grid->addWidget(a, row, 1);
        if (b != nullptr)
        {
            grid->addWidget(b, row, 2);
        }
        if (c != nullptr)
        {
            grid->addWidget(c, row, 3);
        }
        ++row;
    };
    line("Cells / Spacing", AddBox(&frame, "NCellXSpaceTxt", &PanelControls::NCellXSpaceTxt,
                                   "Number of model cells per electrodes space (1, 2)"));
    line("Cells Bkg. Lft.", AddBox(&frame, "CellsBkgLftTxt", &PanelControls::CellsBkgLftTxt,
                                   "Number of cells of background in the left of the section"));
    line("Cells Bkg. Rgt.", AddBox(&frame, "CellsBkgRgtTxt", &PanelControls::CellsBkgRgtTxt,
                                   "Number of cells of background in the right of the section"));
    RmLftChk = AddCheck(&frame, "RmLftChk", "", &PanelControls::RmLftChk,
                        "Add Left remote electrode to CTL file and adjust position - node ");
    RmLftChk->setIcon(frame.style()->standardIcon(QStyle::SP_ArrowLeft));
    line("Remote Lft. Pos.",
         AddBox(&frame, "RemoteLftPosTxt", &PanelControls::RemoteLftPosTxt,
                panel_text::kRemoteLftPosTip),
         AddBox(&frame, "RemNodeLeftTxt", &PanelControls::RemNodeLeftTxt,
                "node of the remote electrode on the background region"),
         RmLftChk);
    RmRgtChk = AddCheck(&frame, "RmRgtChk", "", &PanelControls::RmRgtChk,
                        "Add Right remote electrode to CTL file and adjust position - node ");
    RmRgtChk->setIcon(frame.style()->standardIcon(QStyle::SP_ArrowRight));
    line("Remote Rgt. Pos.",
         AddBox(&frame, "RemoteRgtPosTxt", &PanelControls::RemoteRgtPosTxt,
                panel_text::kRemoteRgtPosTip),
         AddBox(&frame, "RemNodeRgtTxt", &PanelControls::RemNodeRgtTxt,
                "node of the remote electrode on the background region"),
         RmRgtChk);
    line("Exp. Depth",
         AddBox(&frame, "DepthTxt", &PanelControls::DepthTxt,
                "Exploration Depth (m). Exp. Depth = CellsZ * Height"),
         AddCheck(&frame, "FlatChk", "Flat", &PanelControls::FlatChk,
                  "Set the exploration depth as fixed quote with respect to the top of "
                  "topography"));
    line("Cells Z. Foreg. (n. - h)",
         AddBox(&frame, "CellZForegTxt", &PanelControls::CellZForegTxt,
                "N. of foreground vertical cells"),
         AddBox(&frame, "HCelleZTxt", &PanelControls::HCelleZTxt, "Height of vertical cells"));
    line("Cells Z. Bkg.", AddBox(&frame, "CellZBkgTxt", &PanelControls::CellZBkgTxt,
                                 "N. of background vertical cells "));
    line("Bkg. Rho",
         AddBox(&frame, "BkgRhoTxt", &PanelControls::BkgRhoTxt, panel_text::kBkgRhoTip));
    line("Err. Rho", AddBox(&frame, "ErrCTxt", &PanelControls::ErrCTxt,
                            "Error Coefficient (Increase Error --> Decrease Resolution)"));
    line("Bkg. IP",
         AddBox(&frame, "BkgIPtxt", &PanelControls::BkgIPtxt, "Background IP: the default is 1"));
    line("Err. IP", AddBox(&frame, "ErrIPtxt", &PanelControls::ErrIPtxt));
    grid->addWidget(AddCheck(&frame, "IPchk", "Invert IP", &PanelControls::IPchk,
                             "Invert Chargeability data after Rho data"),
                    row++, 0, 1, 4);
    BkgChk = AddCheck(&frame, "BkgChk", "Rho Bkg. Model", &PanelControls::BkgChk,
                      "Use a user defined reference model");
    grid->addWidget(BkgChk, row++, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    CTLNameCmd = new QPushButton("CTL Name", &frame);
    CTLNameCmd->setObjectName("CTLNameCmd");
    MeshDetailsCmd = PictureButton(&frame, "MeshDetailsCmd", QStyle::SP_FileDialogDetailedView,
                                   " Forward and Inversion Mesh Details");
    MeshDetailsChk = AddCheck(&frame, "MeshDetailsChk", "", &PanelControls::MeshDetailsChk,
                              "Mesh details panel");
    MeshDetailsChk->setIcon(frame.style()->standardIcon(QStyle::SP_FileDialogListView));
    buttons->addWidget(CTLNameCmd);
    buttons->addWidget(MeshDetailsCmd);
    buttons->addWidget(MeshDetailsChk);
    buttons->addStretch();
    grid->addLayout(buttons, row++, 0, 1, 4);
    auto* closing = new QHBoxLayout;
    OkCmd = new QPushButton("OK", &frame);
    OkCmd->setObjectName("OkCmd");
    CancCmd = new QPushButton("Cancel", &frame);
    CancCmd->setObjectName("CancCmd");
    closing->addWidget(OkCmd);
    closing->addWidget(CancCmd);
    grid->addLayout(closing, row++, 0, 1, 4);
    // Here row is one past the last used row. Giving that empty row the stretch makes it absorb
    // spare height, so the controls stay packed at the top.
    grid->setRowStretch(row, 1);

    connect(OkCmd, &QPushButton::clicked, this, [this] { Run([this] { OkCmd_Click(panel_); }); });
    connect(CancCmd, &QPushButton::clicked, this,
            [this] { Run([this] { CancCmd_Click(panel_); }); });
    connect(MeshDetailsCmd, &QPushButton::clicked, this,
            [this] { Run([this] { MeshDetailsCmd_Click(panel_); }); });
    // The check boxes use clicked, which Qt emits for user action but not for setChecked. Show can
    // therefore restore their state without starting the handlers again; toggled would re-enter
    // them.
    connect(MeshDetailsChk, &QCheckBox::clicked, this,
            [this] { Run([this] { MeshDetailsChk_Click(panel_); }); });
    connect(BkgChk, &QCheckBox::clicked, this, [this] { Run([this] { BkgChk_Click(panel_); }); });
    connect(RmLftChk, &QCheckBox::clicked, this,
            [this] { Run([this] { RmLftChk_Click(panel_); }); });
    connect(RmRgtChk, &QCheckBox::clicked, this,
            [this] { Run([this] { RmRgtChk_Click(panel_); }); });
    connect(CTLNameCmd, &QPushButton::clicked, this,
            [this]
            {
                // Same sequence as Run, with the name chooser in the handler's place: it sees the
                // values just typed, and what it changes is shown before changed_ is called.
                Collect();
                chooseName_();
                Show();
                changed_();
            });
    // The boxes that respond to the Enter key. Each name must match one given to AddBox above,
    // since Box returns null for any other and the connection would fail. The remaining boxes are
    // simply read at the next Collect.
    const std::pair<const char*, CellBox> cells[] = {{"NCellXSpaceTxt", CellBox::NCellXSpaceTxt},
                                                     {"CellsBkgLftTxt", CellBox::CellsBkgLftTxt},
                                                     {"CellsBkgRgtTxt", CellBox::CellsBkgRgtTxt},
                                                     {"CellZForegTxt", CellBox::CellZForegTxt},
                                                     {"CellZBkgTxt", CellBox::CellZBkgTxt}};
    for (const auto& [name, cell] : cells)
    {
        // Plain copy for the lambda to capture, because structured bindings cannot be captured
        // before C++20.
        const CellBox which = cell;
        // 13 is the carriage return character, passed as the key that was pressed.
        connect(Box(name), &QLineEdit::returnPressed, this,
                [this, which] { Run([this, which] { CellBox_KeyPress(panel_, which, 13); }); });
    }
}

// Lays out the mesh details in two columns. Where a caption or check box shares a row with a box,
// the first call uses row and the second row++, so the pair must stay in this order.
void InversionPages::BuildDetailsPage(QFrame& frame)
{
    QGridLayout* grid = PageGrid(frame);
    int row = 0;
    grid->addWidget(Caption(&frame, panel_text::kMeshFrame, true), row++, 0, 1, 2);
    grid->addWidget(Caption(&frame, "Electrodes on node Z"), row, 0);
    grid->addWidget(AddBox(&frame, "ElecOnNodetxt", &PanelControls::ElecOnNodetxt), row++, 1);
    grid->addWidget(Caption(&frame, "Topography on node Z"), row, 0);
    grid->addWidget(AddBox(&frame, "TopoOnNodeTxt", &PanelControls::TopoOnNodeTxt), row++, 1);
    // Sets the order for the name and field arrays passed to region: from Z, to Z, from X, to X.
    // The three arrays are read with the same index, so reordering one alone would put a box under
    // the wrong caption or tie it to the wrong value.
    const char* regionCaptions[] = {"From Node Z", "To Node Z", "From Node X", "To Node X"};
    const auto region = [&](const char* const names[4], std::string PanelControls::*const fields[4])
    {
        for (int i = 0; i < 4; ++i)
        {
            grid->addWidget(Caption(&frame, regionCaptions[i]), row, 0);
            grid->addWidget(AddBox(&frame, names[i], fields[i]), row++, 1);
        }
    };
    grid->addWidget(Caption(&frame, "Modeling", true), row++, 0, 1, 2);
    const char* modNames[] = {"Mod_FNZ_txt", "Mod_TNZ_txt", "Mod_FNX_txt", "Mod_TNX_txt"};
    std::string PanelControls::*const modFields[] = {
        &PanelControls::Mod_FNZ_txt, &PanelControls::Mod_TNZ_txt, &PanelControls::Mod_FNX_txt,
        &PanelControls::Mod_TNX_txt};
    region(modNames, modFields);
    grid->addWidget(
        AddCheck(&frame, "FixRhochk", "Fix Rho Value [Ohm*m]", &PanelControls::FixRhochk), row, 0);
    grid->addWidget(AddBox(&frame, "Fix_Rho_txt", &PanelControls::Fix_Rho_txt), row++, 1);
    const char* rhoNames[] = {"Rho_FNZ_txt", "Rho_TNZ_txt", "Rho_FNX_txt", "Rho_TNX_txt"};
    std::string PanelControls::*const rhoFields[] = {
        &PanelControls::Rho_FNZ_txt, &PanelControls::Rho_TNZ_txt, &PanelControls::Rho_FNX_txt,
        &PanelControls::Rho_TNX_txt};
    region(rhoNames, rhoFields);
    grid->addWidget(AddCheck(&frame, "FixIPChk", "Fix IP Value [%]", &PanelControls::FixIPChk), row,
                    0);
    grid->addWidget(AddBox(&frame, "Fix_IP_txt", &PanelControls::Fix_IP_txt), row++, 1);
    grid->addWidget(
        AddCheck(&frame, "AbsRhoChk", "Abs(Rho)", &PanelControls::AbsRhoChk, "Model the Abs(Rho)"),
        row, 0);
    BlockModelChk = AddCheck(&frame, "BlockModelChk", "Block Model", &PanelControls::BlockModelChk,
                             "Show/Hide Background block model");
    grid->addWidget(BlockModelChk, row++, 1);
    CTLCmd = PictureButton(&frame, "CTLCmd", QStyle::SP_ArrowBack, "Mesh Base Panel");
    grid->addWidget(CTLCmd, row++, 0);
    grid->setRowStretch(row, 1);

    connect(CTLCmd, &QPushButton::clicked, this, [this] { Run([this] { CTLCmd_Click(panel_); }); });
    connect(BlockModelChk, &QCheckBox::clicked, this,
            [this] { Run([this] { BlockModelChk_Click(panel_); }); });
}

// Collect comes first so that the handler works on what the user has typed, and Show follows so
// that values the handler changed replace the old ones on screen. changed_ comes last and so finds
// panel and widgets in agreement.
void InversionPages::Run(const std::function<void()>& handler)
{
    Collect();
    handler();
    Show();
    changed_();
}

// Copies the widgets of both pages, whichever is visible, since they share the same lists. Texts
// are taken as typed, with no parsing or range check here.
void InversionPages::Collect()
{
    PanelControls& c = panel_.c;
    for (const auto& [box, field] : boxes_)
    {
        c.*field = ToUtf8(box->text());
    }
    for (const auto& [check, field] : checks_)
    {
        // Any nonzero value is shown as checked, but a checked box is stored as 1. A member
        // holding -1 thus becomes 1 after one Show and Collect.
        c.*field = check->isChecked() ? 1 : 0;
    }
}

void InversionPages::Show()
{
    const PanelControls& c = panel_.c;
    for (const auto& [box, field] : boxes_)
    {
        box->setText(ToQString(c.*field));
    }
    for (const auto& [check, field] : checks_)
    {
        check->setChecked(c.*field != 0);
    }
    // The two labels and the tooltip go one way, from panel to screen; Collect does not read them
    // back.
    NelLbl->setText(ToQString(c.NelLbl));
    SpaceLbl->setText(ToQString(c.SpaceLbl));
    CTLNameCmd->setToolTip(ToQString(c.CTLNameCmdToolTip));
    ShowTable();
}

void InversionPages::ShowTable()
{
    const GridTable& table = panel_.Grid1;
    // With another tag the Qt table is left exactly as it is, contents and selection included.
    if (table.Tag != "modello")
    {
        return;
    }
    // Must be set before the first cell is written and cleared after the last, because setItem
    // emits itemChanged. An early return added in between would leave it set, and later user edits
    // would be ignored.
    showing_ = true;
    QFont font = grid1_.font();
    font.setPointSize(kPagePointSize);
    grid1_.setFont(font);
    // Qt's own headers are hidden because row 0 and column 0 of the panel's grid serve as headers.
    grid1_.horizontalHeader()->hide();
    grid1_.verticalHeader()->hide();
    // The size is set before the cells are filled, since setItem needs an existing row and column.
    grid1_.setRowCount(table.Rows());
    grid1_.setColumnCount(table.Columns());
    for (int column = 0; column < table.Columns(); ++column)
    {
        grid1_.setColumnWidth(column, TwipsToPixels(table.ColWidth(column)));
        for (int row = 0; row < table.Rows(); ++row)
        {
            auto* item = new QTableWidgetItem(ToQString(table.Text(row, column)));
            item->setTextAlignment(GridAlignment(table.ColAlignment(column)));
            if (row == 0 || column == 0)
            {
                // Row 0 and column 0 are the fixed headers.
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                // The palette's button colour sets the header cells apart from the editable ones.
                item->setBackground(grid1_.palette().button());
            }
            // The table takes ownership of the new item and deletes the one it replaces, so
            // repeated refreshes do not pile up items.
            grid1_.setItem(row, column, item);
        }
    }
    showing_ = false;
}

void QtPanelWait::Show()
{
    show_();
}

// Blocks its caller while events go on being handled, so other handlers can run before it returns.
// A confirmed or cancelled flag still set from earlier ends the wait immediately. Closed covers
// both OK and Cancel; the data set's flags tell them apart.
PanelWaitEnd QtPanelWait::Wait()
{
    // The window stays responsive: its events run until OK, Cancel or its closing.
    const auto done = [this]
    { return ds_.PannelloConfermato || ds_.PannelloAnnullato || closing_; };
    if (!done())
    {
        // Nothing signals a change of the flags, so a timer tests them every 20 ms and leaves the
        // loop at the first tick that finds one set. The loop is also the context of the
        // connection, which therefore ends with it.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop,
                         [&]
                         {
                             if (done())
                             {
                                 loop.quit();
                             }
                         });
        poll.start(20);
        loop.exec();
    }
    // Closing the window takes precedence: if the panel was confirmed and the window is closing
    // too, the result is WindowClosing.
    return closing_ ? PanelWaitEnd::WindowClosing : PanelWaitEnd::Closed;
}

} // namespace resivo
