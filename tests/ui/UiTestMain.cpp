// GoogleTest entry point of the window tests: the shared test environment, then one
// QApplication for the whole run, with the number locale put back to "C" as the programs do.
#include "inversion/ControlFileReader.h"
#include "inversion/EVSResults.h"
#include "support/TestEnvironment.h"

#include <QApplication>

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
    return RUN_ALL_TESTS();
}
