#pragma once

#include "dataset/GridTable.h"
#include "inversion/ControlFileWriter.h"
#include "inversion/Panel.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace resivo
{

/// The pages "Inversion Parameters" (in GridFrame) and "Mesh Details" (in MeshFrame) of a
/// data-set window, and Grid1 as the block-model table. The controls only show the panel's
/// state: every button, check-box click and Enter copies the controls into PanelControls,
/// calls the core handler and shows the result. The frames and the table belong to the
/// window.
class InversionPages : public QObject
{
    Q_OBJECT

public:
    /// `changed` runs after every handler, so that the window places the frames and Grid1
    /// and shows InfoSBPanel1; `chooseName` runs CTLNameCmd.
    InversionPages(InversionPanel& panel, QFrame& gridFrame, QFrame& meshFrame, QTableWidget& grid1,
                   std::function<void()> changed, std::function<void()> chooseName);

    /// Copies PanelControls and the block-model table into the controls.
    void Show();
    /// Copies the controls into PanelControls (the table's cells are copied as edited).
    void Collect();

    QPushButton* OkCmd;
    QPushButton* CancCmd;
    QPushButton* MeshDetailsCmd;
    QPushButton* CTLNameCmd;
    QPushButton* CTLCmd;
    QCheckBox* BkgChk;
    QCheckBox* RmLftChk;
    QCheckBox* RmRgtChk;
    QCheckBox* MeshDetailsChk;
    QCheckBox* BlockModelChk;

    /// The line edit of a control by its name, or null.
    QLineEdit* Box(const std::string& name) const;

private:
    QLineEdit* AddBox(QWidget* parent, const char* name, std::string PanelControls::*field,
                      const char* toolTip = nullptr);
    QCheckBox* AddCheck(QWidget* parent, const char* name, const char* caption,
                        std::int16_t PanelControls::*field, const char* toolTip = nullptr);
    void BuildBasePage(QFrame& frame);
    void BuildDetailsPage(QFrame& frame);
    void Run(const std::function<void()>& handler);
    void ShowTable();

    InversionPanel& panel_;
    QTableWidget& grid1_;
    std::function<void()> changed_;
    std::function<void()> chooseName_;
    QLabel* NelLbl = nullptr;
    QLabel* SpaceLbl = nullptr;
    std::vector<std::pair<QLineEdit*, std::string PanelControls::*>> boxes_;
    std::vector<std::pair<QCheckBox*, std::int16_t PanelControls::*>> checks_;
    bool showing_ = false;
};

/// The writer's wait in a window: shows the pages and runs the window's events until OK,
/// Cancel or the window's closing.
class QtPanelWait : public PanelWait
{
public:
    QtPanelWait(const DataSet& ds, const bool& closing, std::function<void()> show)
        : ds_(ds), closing_(closing), show_(std::move(show))
    {
    }
    void Show() override;
    PanelWaitEnd Wait() override;

private:
    const DataSet& ds_;
    const bool& closing_;
    std::function<void()> show_;
};

} // namespace resivo
