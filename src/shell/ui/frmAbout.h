#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <string>

namespace resivo
{

/// "Version " and the program's major and minor version and revision: "Version 1.0.0".
std::string VersionText();

/// The about box: the program's icon and picture, description, version and notice, and OK.
/// It is modeless; OK unloads it (the window deletes itself), and the next About makes a new one.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* picIcon;
    QLabel* Image1;
    QLabel* lblTitle;
    QLabel* lblDescription;
    QLabel* lblVersion;
    QLabel* lblDisclaimer;
    QPushButton* cmdOK;
};

} // namespace resivo
