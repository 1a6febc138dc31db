// The main program: builds the application, installs the Qt platform services, and shows the
// main window after its start-up.
#include "dataset/ui/ArrayEl.h"
#include "export/GeoGeo.h"
#include "export/KmlGoogle.h"
#include "inversion/ControlFileReader.h"
#include "inversion/EVSResults.h"
#include "platform/ui/QtServices.h"
#include "platform/ui/QtText.h"
#include "shell/Configurazione.h"
#include "shell/ProgramContext.h"
#include "shell/ui/Resy.h"
#include "view3d/SliceStore.h"
#include "view3d/ui/Coord.h"
#include "view3d/ui/EvsLayer.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QStringList>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt takes the number format from the environment; files and tables always use ".".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Resivo");

    resivo::InstallQtHooks();
    // Control files are read by the inversion module, above the readers' table.
    resivo::RegistraCaricatoreCTL();
    resivo::RegistraCaricatoreMatrice();
    resivo::QtPlatform platform;
    resivo::ProgramContext context(platform.Services());
    context.UserConfigurationFile = resivo::UserConfigurationPath();
    resivo::GeoGeo converter(platform.Ask);
    resivo::KmlGoogle kmlWriter;
    context.ConvertitoreGeo = &converter;
    context.ScrittoreKml = &kmlWriter;

    resivo::LaunchInfo launch;
    launch.CurrentFolder = resivo::ToUtf8(QDir::currentPath());
    launch.ProgramFolder = resivo::ToUtf8(QCoreApplication::applicationDirPath());
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
    {
        launch.Arguments.push_back(resivo::ToUtf8(arguments[i]));
    }

    resivo::SliceStore sliceStore;
    resivo::Resy window(context, launch);
    // Every data file opened from the command line or a command gets a data-set window.
    window.SetNewDataSetWindow([&]() -> QWidget*
                               { return resivo::ArrayEl::Open(context, window, *window.InfoSB); });
    window.AddChildKind(resivo::ArrayEl::Kind());
    // The one 3D viewer over the program's one slice store (made before the window, which
    // owns the viewer).
    QPointer<resivo::EvsLayer> viewer;
    window.SetViewerWindow(
        [&]
        {
            resivo::EvsLayer::Mostra(
                viewer, context, sliceStore, window, *window.InfoSB,
                [&window]
                { return resivo::EvsLayer::FinestreDi(window, {window.LoadedConfig()}); });
        });
    window.AddChildKind(resivo::EvsLayer::Kind());
    // "Show Coordinate List": the one coordinate picker, not modal.
    QPointer<resivo::Coord> picker;
    window.SetCoordWindow([&] { resivo::Coord::Mostra(picker, context, window, *window.InfoSB); });
    resivo::ArrayEl::RegistraLanciaInversioneBatch(window, context);
    window.MDIForm_Load();
    window.show();
    return QApplication::exec();
}
