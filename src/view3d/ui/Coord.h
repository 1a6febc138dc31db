#pragma once

#include "platform/ui/MdiFrame.h"
#include "platform/ui/StatusBar.h"
#include "shell/ProgramContext.h"
#include "view3d/CoordProcedures.h"
#include "view3d/SliceStore.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace resivo
{

/// The coordinate picker `Coord` (caption "Line coordinate"): a child window of the main
/// window that loads files of survey lines into its list and picks one line into the
/// program's CoordProfilo. It offers the 3D refresh interface and does nothing with it.
class Coord : public QWidget, public Aggiornamento3D
{
    Q_OBJECT

public:
    /// The context and `infoSB` (the main status bar) must outlive the window.
    Coord(ProgramContext& context, StatusBar& infoSB, QWidget* parent = nullptr);

    /// "Show Coordinate List": the one picker, made the first time (while `picker` is null)
    /// and shown and activated afterwards, not modal.
    static Coord* Mostra(QPointer<Coord>& picker, ProgramContext& context, MdiFrame& frame,
                         StatusBar& infoSB);

    /// The window's controls; the window owns them.
    QPushButton* Command1;
    QLabel* Label1;
    QListWidget* List1;

    void AggiornaParametri3D(SliceStore& store) override { (void)store; }
    void AggiornaDati3D(SliceStore& store) override { (void)store; }

    /// "Select": a coordinate file chosen in "Open Coordinate File" adds its lines.
    void Command1_Click();
    /// A click on the list picks the selected line.
    void List1_Click();
    const CoordState& Stato() const { return state_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    /// Shows the label, the list and the status text as the state holds them.
    void MostraStato();

    ProgramContext& context_;
    StatusBar& infoSB_;
    CoordState state_;
    CoordProcedures procedures_{state_, context_};
};

} // namespace resivo
