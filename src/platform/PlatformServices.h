#pragma once

#include "platform/ClipboardImage.h"
#include "platform/FileDialog.h"
#include "platform/Process.h"
#include "platform/Prompts.h"
#include "platform/Timer.h"

namespace resivo
{

/// The platform services a window or command needs, installed once by the program (the Qt
/// forms) or by a test (the scripted forms). The services are owned elsewhere and must
/// outlive every user of this bundle. The message pump and the busy pointer are
/// program-wide hooks of their own (MessagePump.h, BusyCursor.h).
struct PlatformServices
{
    Prompts& Ask;
    FileDialogBackend& FileDialogs;
    TimerFactory& Timers;
    ProcessLauncher& Processes;
    ClipboardImage& Clipboard;
};

/// The scripted services in one object, for tests.
struct ScriptedPlatform
{
    ScriptedPrompts Ask;
    ScriptedFileDialog FileDialogs;
    ManualTimers Timers;
    ScriptedProcessLauncher Processes;
    ScriptedClipboardImage Clipboard;

    PlatformServices Services() { return {Ask, FileDialogs, Timers, Processes, Clipboard}; }
};

} // namespace resivo
