/*
 * Builds the modeless about box and formats the version line that the splash window also shows.
 * The constructor makes the labels and the button as children of the dialog, then places them in a
 * two-column grid, so Qt deletes them with the window. Closing the box, by the button or by the
 * window frame, deletes the object itself.
 */
#include "shell/ui/frmAbout.h"

#include "platform/ui/QtText.h"
#include "shell/Messaggi.h"
#include "shell/ui/ProgramArt.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace resivo
{

std::string VersionText()
{
    return "Version " + std::to_string(RESIVO_VERSION_MAJOR) + "." +
           std::to_string(RESIVO_VERSION_MINOR) + "." + std::to_string(RESIVO_VERSION_PATCH);
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAbout");
    // Needs an instance made with new; a plain pointer kept by the opener dangles once the box is
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QString("About ") + kTitoloProgramma);

    picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    picIcon->setPixmap(ProgramIcon().pixmap(48, 48));
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(SectionPicture(300, 80));
    lblTitle = new QLabel(kTitoloProgramma, this);
    lblTitle->setObjectName("lblTitle");
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblDescription = new QLabel("Software for 2D ERT data management ", this);
    lblDescription->setObjectName("lblDescription");
    lblVersion = new QLabel(ToQString(VersionText()), this);
    lblVersion->setObjectName("lblVersion");
    lblDisclaimer = new QLabel(this);
    lblDisclaimer->setObjectName("lblDisclaimer");
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setText(QString(QChar(0x00A9)) +
                           " The Resivo developers. This program is provided as it is, "
                           "without warranty of any kind: check its results before you "
                           "rely on them.");
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);

    auto* grid = new QGridLayout(this);
    // The icon spans the three rows of title, description and version and stays at their top.
    grid->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblDescription, 1, 1);
    grid->addWidget(lblVersion, 2, 1);
    grid->addWidget(Image1, 3, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(lblDisclaimer, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    grid->addLayout(buttons, 5, 0, 1, 2);
    // Holds the dialog at the size its layout asks for, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace resivo
