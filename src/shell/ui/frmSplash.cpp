/*
 * Fills the frame of the splash window with pictures and lines of text. The constructor hands the
 * timer and its delay to SplashWindow, then makes each label as a child of the frame through
 * PictureLabel or TextLabel and arranges them in a grid. The version line comes from VersionText,
 * so it matches the about box.
 */
#include "shell/ui/frmSplash.h"

#include "platform/ui/QtText.h"
#include "shell/Messaggi.h"
#include "shell/ui/ProgramArt.h"
#include "shell/ui/frmAbout.h"

#include <QGridLayout>
#include <QSysInfo>

namespace resivo
{

namespace
{

constexpr int kSplashMilliseconds = 1000;

QLabel* PictureLabel(QWidget* parent, const QPixmap& pixmap, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(pixmap);
    return label;
}

// Starts from the label's own font and changes only size and weight, so the family stays that of
// the application. The parent owns the returned label.
QLabel* TextLabel(QWidget* parent, const QString& text, const char* name, int pointSize, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

QString PlatformText()
{
    return "for " + QSysInfo::prettyProductName();
}

// The base is constructed first, which is why Frame1() can already be used in the body.
frmSplash::frmSplash(std::unique_ptr<Timer> timer, QWidget* parent)
    : SplashWindow(std::move(timer), kSplashMilliseconds, parent)
{
    setObjectName("frmSplash");
    setWindowTitle(kTitoloProgramma);
    QFrame* frame = Frame1();
    // The selector names the frame itself. A bare QFrame rule would also match the labels inside
    // it, since QLabel derives from QFrame.
    frame->setStyleSheet("QFrame#Frame1 { background: white; }");

    imgLogo = PictureLabel(frame, SectionPicture(96, 96), "imgLogo");
    Image1 = PictureLabel(frame, SectionPicture(360, 60), "Image1");
    Image2 = PictureLabel(frame, ProgramIcon().pixmap(32, 32), "Image2");
    lblProductName = TextLabel(frame, kTitoloProgramma, "lblProductName", 28, true);
    lblVersion = TextLabel(frame, ToQString(VersionText()), "lblVersion", 10, false);
    lblPlatform = TextLabel(frame, PlatformText(), "lblPlatform", 10, false);
    lblWarning = TextLabel(frame, "Avviso", "lblWarning", 8, false);
    lblCompany = TextLabel(frame, "2D resistivity and IP tomography", "lblCompany", 9, false);

    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(18, 18, 18, 18);
    grid->setHorizontalSpacing(16);
    grid->addWidget(imgLogo, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblProductName, 0, 1);
    grid->addWidget(lblCompany, 1, 1);
    grid->addWidget(lblVersion, 2, 1);
    grid->addWidget(Image1, 3, 0, 1, 2);
    grid->addWidget(lblPlatform, 4, 0, 1, 2);
    grid->addWidget(Image2, 5, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(lblWarning, 5, 1, Qt::AlignRight | Qt::AlignBottom);
}

} // namespace resivo
