/*
 * Answers the program's requests for boxes, file dialogs, timers, child processes and the
 * clipboard image by calling Qt, translating between the platform's own types (UTF-8 strings,
 * enums, 1-based indexes) and Qt's on the way in and out. The helpers at the top do the
 * translating, and DialogOwner picks the parent window for the boxes and dialogs. Boxes, dialogs
 * and RunAndWait block their caller while events go on being handled, so other code of the program
 * can run before they return. InstallQtHooks is separate from the classes: it plugs Qt into the
 * program-wide hooks that code without Qt calls.
 */
#include "platform/ui/QtServices.h"

#include "platform/BusyCursor.h"
#include "platform/MessagePump.h"
#include "platform/ui/QtText.h"
#include "platform/ui/SplashWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <vector>

namespace resivo
{

namespace
{

QString DialogTitle(const std::string& title)
{
    return title.empty() ? QGuiApplication::applicationDisplayName() : ToQString(title);
}

// The mapping has to stay one-to-one, because MessageBox also uses it backwards: it finds the
// answer by comparing the pressed button with ButtonOf of each result.
QMessageBox::StandardButton ButtonOf(MessageResult result)
{
    switch (result)
    {
    case MessageResult::Ok:
        break;
    case MessageResult::Cancel:
        return QMessageBox::Cancel;
    case MessageResult::Abort:
        return QMessageBox::Abort;
    case MessageResult::Retry:
        return QMessageBox::Retry;
    case MessageResult::Ignore:
        return QMessageBox::Ignore;
    case MessageResult::Yes:
        return QMessageBox::Yes;
    case MessageResult::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MessageIcon icon)
{
    switch (icon)
    {
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

/// A Timer over QTimer; an interval of 0 never ticks.
class QtTimer : public Timer
{
public:
    QtTimer()
    {
        // The lambda holds a bare `this`; that is sound because timer_ is a member and its
        // connections end with it.
        QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
    }

    void SetInterval(int milliseconds) override
    {
        // A negative interval counts as 0, which QTimer would refuse or treat differently.
        interval_ = std::max(milliseconds, 0);
        // Setting the interval starts the count afresh, even when the value is the same: 400 ms
        // into a 500 ms wait, setting 500 again puts the tick 500 ms away.
        Restart();
    }
    int Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override
    {
        // Enabling a timer that is already enabled must not restart its count, or repeated calls
        // could put the tick off for ever.
        if (enabled == enabled_)
        {
            return;
        }
        enabled_ = enabled;
        Restart();
    }
    bool Enabled() const override { return enabled_; }

private:
    void Restart()
    {
        timer_.stop();
        // QTimer takes an interval of 0 as "fire on every turn of the event loop", so 0 has to
        // leave it stopped. The enabled flag stays set, and a later positive interval starts the
        // ticking.
        if (enabled_ && interval_ > 0)
        {
            timer_.start(interval_);
        }
    }

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = false;
};

// The window a box or dialog belongs to: the active one, except the splash, which hides
// itself after its time and would take a box shown over it away unanswered.
QWidget* DialogOwner()
{
    QWidget* active = QApplication::activeWindow();
    if (qobject_cast<SplashWindow*>(active) != nullptr)
    {
        // The splash may have been given an inner widget as its parent, hence window(); without a
        // parent the box has no owner.
        QWidget* below = active->parentWidget();
        return below != nullptr ? below->window() : nullptr;
    }
    return active;
}

QStringList Arguments(const ProcessRequest& request)
{
    QStringList list;
    for (const std::string& a : request.Arguments)
    {
        // Each argument stays a list entry of its own, so one that contains spaces reaches the
        // program as a single argument.
        list << ToQString(a);
    }
    return list;
}

} // namespace

MessageResult QtPrompts::MessageBox(const std::string& text, const std::string& title,
                                    MessageButtons buttons, MessageIcon icon, int defaultButton)
{
    QMessageBox box(IconOf(icon), DialogTitle(title), ToQString(text), QMessageBox::NoButton,
                    DialogOwner());
    const std::vector<MessageResult> results = ButtonResults(buttons);
    for (const MessageResult r : results)
    {
        box.addButton(ButtonOf(r));
    }
    // Comes after the buttons are added, since QMessageBox looks for the default among the buttons
    // it already has.
    box.setDefaultButton(ButtonOf(DefaultResult(buttons, defaultButton)));
    box.exec();
    // Without a clicked button this gives NoButton, which matches none of the results and leads to
    // the fallbacks below.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const MessageResult r : results)
    {
        if (pressed == ButtonOf(r))
        {
            return r;
        }
    }
    // Closed with Escape or the close box: the Cancel button when there is one.
    for (const MessageResult r : results)
    {
        if (r == MessageResult::Cancel)
        {
            return r;
        }
    }
    // With no Cancel among the buttons the last one counts as the answer; `results` must not be
    // empty here.
    return results.back();
}

std::string QtPrompts::InputBox(const std::string& prompt, const std::string& title,
                                const std::string& defaultText)
{
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(DialogOwner(), DialogTitle(title), ToQString(prompt),
                              QLineEdit::Normal, ToQString(defaultText), &accepted);
    // A cancelled box and an accepted empty text both come back as "", so the caller can't tell
    // them apart.
    return accepted ? ToUtf8(answer) : std::string();
}

void QtPrompts::Beep()
{
    QApplication::beep();
}

FileDialogResult QtFileDialogBackend::Show(const FileDialogRequest& request)
{
    QFileDialog dialog(DialogOwner(), DialogTitle(request.Title));
    QStringList nameFilters;
    for (const FileFilter& f : request.Filters)
    {
        QStringList globs;
        for (const std::string& g : DialogGlobPatterns(f.Pattern))
        {
            globs << ToQString(g);
        }
        // Builds Qt's filter syntax, in which the patterns stand in brackets separated by spaces:
        // "Pictures" with *.bmp and *.gif becomes "Pictures (*.bmp *.gif)".
        nameFilters << ToQString(f.Description) + " (" + globs.join(' ') + ")";
    }
    dialog.setNameFilters(nameFilters);
    if (!nameFilters.isEmpty())
    {
        // Filter indexes count from 1. With three filters, 0 becomes 1 and 7 becomes 3, so the
        // list access below stays in range; the empty list is kept out because clamp needs a lower
        // bound no greater than the upper.
        const int index = std::clamp(request.FilterIndex, 1, static_cast<int>(nameFilters.size()));
        dialog.selectNameFilter(nameFilters[index - 1]);
    }
    if (!request.Folder.empty())
    {
        dialog.setDirectory(ToQString(request.Folder));
    }
    if (request.DialogKind == FileDialogRequest::Kind::Save)
    {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.PresetName.empty())
        {
            dialog.selectFile(ToQString(request.PresetName));
        }
    }
    else
    {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.MultiSelect ? QFileDialog::ExistingFiles
                                               : QFileDialog::ExistingFile);
    }
    FileDialogResult result;
    if (dialog.exec() != QDialog::Accepted)
    {
        return result;
    }
    result.Accepted = true;
    for (const QString& path : dialog.selectedFiles())
    {
        result.Paths.push_back(ToUtf8(path));
    }
    const qsizetype chosen = nameFilters.indexOf(dialog.selectedNameFilter());
    // Turns the position back into a 1-based index; when the dialog's filter isn't in the list,
    // indexOf gives -1 and the requested index is returned.
    result.FilterIndex = chosen >= 0 ? static_cast<int>(chosen) + 1 : request.FilterIndex;
    return result;
}

std::unique_ptr<Timer> QtTimerFactory::CreateTimer()
{
    return std::make_unique<QtTimer>();
}

bool QtProcessLauncher::StartDetached(const ProcessRequest& request)
{
    return QProcess::startDetached(ToQString(request.Program), Arguments(request),
                                   ToQString(request.WorkingFolder));
}

std::optional<std::int64_t> QtProcessLauncher::StartTask(const ProcessRequest& request)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(ToQString(request.Program), Arguments(request),
                                 ToQString(request.WorkingFolder), &pid))
    {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(pid);
}

std::optional<int> QtProcessLauncher::RunAndWait(const ProcessRequest& request,
                                                 int pollMilliseconds)
{
    QProcess process;
    process.setProgram(ToQString(request.Program));
    process.setArguments(Arguments(request));
    if (!request.WorkingFolder.empty())
    {
        process.setWorkingDirectory(ToQString(request.WorkingFolder));
    }
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted())
    {
        return std::nullopt;
    }
    // Waits in slices so that the program's events are handled between them. The slice is at least
    // 1 ms: a negative time would make Qt wait without limit, and 0 would keep the loop spinning.
    while (!process.waitForFinished(std::max(pollMilliseconds, 1)))
    {
        // waitForFinished also returns false for a process that has already ended, as can happen
        // while PumpMessages runs; without this check the loop would never leave.
        if (process.state() == QProcess::NotRunning)
        {
            break;
        }
        PumpMessages();
    }
    // A crashed process has no meaningful exit code, so it gives nullopt, as does one that failed
    // to start.
    if (process.exitStatus() != QProcess::NormalExit)
    {
        return std::nullopt;
    }
    return process.exitCode();
}

std::optional<PixelImage> QtClipboardImage::Image()
{
    const QImage image =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    // An empty clipboard, or one without an image, gives a null image, which stays null through
    // the conversion.
    if (image.isNull())
    {
        return std::nullopt;
    }
    PixelImage pixels{image.width(), image.height(), {}};
    if (!PictureSizeAllowed(image.width(), image.height()))
    {
        // Refused by the copy, which names the size.
        return pixels;
    }
    // Widened before multiplying, so the product isn't computed in int.
    pixels.Pixels.reserve(static_cast<std::size_t>(image.width()) *
                          static_cast<std::size_t>(image.height()));
    // Pixels go in row by row from the top: in an image 3 wide, the pixel at x = 1, y = 1 has
    // index 4.
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb rgb = image.pixel(x, y);
            pixels.Pixels.push_back(Rgb(qRed(rgb), qGreen(rgb), qBlue(rgb)));
        }
    }
    return pixels;
}

void InstallQtHooks()
{
    SetMessagePump([] { QCoreApplication::processEvents(); });
    // Qt reports the buttons as of the events handled so far, so a loop that waits for the release
    // has to pump messages too.
    SetLeftButtonQuery([] { return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0; });
    SetBusyPointerHandler(
        [](bool busy)
        {
            if (busy)
            {
                // Qt keeps override cursors on a stack: every busy call needs its own call with
                // false before the normal pointer returns.
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
            else
            {
                QApplication::restoreOverrideCursor();
            }
        });
}

} // namespace resivo
