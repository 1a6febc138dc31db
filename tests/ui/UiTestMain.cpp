// GoogleTest entry point of the window tests: the shared test environment, then one
// QApplication for the whole run, with the number locale put back to "C" as the programs do.
// Every test starts as if it were the first of the process (see FreshStart), so the whole
// program passes in any order (--gtest_shuffle).
#include "dataset/ui/ArrayEl.h"
#include "inversion/ControlFileReader.h"
#include "inversion/EVSResults.h"
#include "platform/BusyCursor.h"
#include "platform/MessagePump.h"
#include "support/TestEnvironment.h"
#include "view3d/ui/EvsLayer.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <clocale>

namespace
{

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform says, for every window, which window-system requests it ignores;
// those lines would bury the test output.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith("This plugin does not support") ||
        message.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set"))
    {
        return;
    }
    defaultHandler(type, context, message);
}

// Puts back what an earlier test may have left behind: mouse buttons held (QTest's
// double-click sends no release), windows still open, work posted to the event loop, a quit
// asked with no loop running, the program-wide hooks a test installed, the busy pointer and
// the windows' operation tables (tests add fakes to them).
class FreshStart : public ::testing::EmptyTestEventListener
{
public:
    FreshStart()
        : arrayElOperations_(resivo::ArrayEl::Operations()),
          evsLayerOperations_(resivo::EvsLayer::Operations())
    {
    }

private:
    void OnTestStart(const ::testing::TestInfo& /*test*/) override
    {
        ReleaseButtons();
        for (QWidget* window : QApplication::topLevelWidgets())
        {
            window->close();
            window->deleteLater();
        }
        // Timers of 0 ms and posted events that belong to an earlier test run now, not
        // in the middle of this one.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TakeBackQuit();
        resivo::SetMessagePump({});
        resivo::SetLeftButtonQuery({});
        resivo::SetBusyPointerHandler({});
        resivo::SetBusyPointer(false);
        while (QApplication::overrideCursor() != nullptr)
        {
            QApplication::restoreOverrideCursor();
        }
        resivo::ArrayEl::Operations() = arrayElOperations_;
        resivo::EvsLayer::Operations() = evsLayerOperations_;
    }

    // Closing a main window asks the application to quit; with no loop running the request
    // stays, and every later modal box or waiting loop would return at once. The
    // application's own loop, run once, takes the request back.
    static void TakeBackQuit()
    {
        QEventLoop probe;
        QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
        if (probe.exec() != 0)
        {
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QApplication::exec();
        }
    }

    static void ReleaseButtons()
    {
        const Qt::MouseButtons held = QGuiApplication::mouseButtons();
        if (held == Qt::NoButton)
        {
            return;
        }
        QWidget scratch;
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        {
            if (held.testFlag(button))
            {
                QTest::mouseRelease(&scratch, button);
            }
        }
    }

    const resivo::OperationTable<resivo::ArrayEl> arrayElOperations_;
    const resivo::OperationTable<resivo::EvsLayer> evsLayerOperations_;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (const int skipped = resivo::test::PrepareTestEnvironment())
    {
        return skipped;
    }
    // As the program does at start.
    resivo::RegistraCaricatoreCTL();
    resivo::RegistraCaricatoreMatrice();
    defaultHandler = qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return RUN_ALL_TESTS();
}
