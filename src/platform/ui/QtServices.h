#pragma once

#include "platform/PlatformServices.h"

#include <memory>

class QWidget;

namespace resivo
{

/// Message and input boxes with QMessageBox and QInputDialog, the beep of QApplication.
class QtPrompts : public Prompts
{
public:
    MessageResult MessageBox(const std::string& text, const std::string& title,
                             MessageButtons buttons = MessageButtons::Ok,
                             MessageIcon icon = MessageIcon::None, int defaultButton = 1) override;
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText = {}) override;
    void Beep() override;
};

/// Open and Save dialogs with QFileDialog, owned by the active window. Each filter entry
/// matches its patterns in any letter case, and "*.*" matches every file.
class QtFileDialogBackend : public FileDialogBackend
{
public:
    FileDialogResult Show(const FileDialogRequest& request) override;
};

/// Timers made with QTimer.
class QtTimerFactory : public TimerFactory
{
public:
    std::unique_ptr<Timer> CreateTimer() override;
};

/// Processes started with QProcess.
class QtProcessLauncher : public ProcessLauncher
{
public:
    bool StartDetached(const ProcessRequest& request) override;
    std::optional<std::int64_t> StartTask(const ProcessRequest& request) override;
    std::optional<int> RunAndWait(const ProcessRequest& request,
                                  int pollMilliseconds = 100) override;
};

/// The image of the system clipboard, read with QClipboard::image().
class QtClipboardImage : public ClipboardImage
{
public:
    std::optional<PixelImage> Image() override;
};

/// The Qt services in one object; the program makes one after its QApplication.
struct QtPlatform
{
    QtPrompts Ask;
    QtFileDialogBackend FileDialogs;
    QtTimerFactory Timers;
    QtProcessLauncher Processes;
    QtClipboardImage Clipboard;

    PlatformServices Services() { return {Ask, FileDialogs, Timers, Processes, Clipboard}; }
};

/// Installs the program-wide hooks: PumpMessages runs QCoreApplication::processEvents, the
/// left-button query asks QGuiApplication::mouseButtons and the busy pointer shows the wait
/// cursor over every window.
void InstallQtHooks();

} // namespace resivo
