#pragma once

#include <QString>

#include <optional>

// The system a screensaver is built for. Each has its own engine beside the
// program; the archive behind the engine is the same for both.
enum class TScreensaverPlatform { Linux, Windows };

// How the project file and the windows spell it: "Linux", "Windows".
QString ScreensaverPlatformName(TScreensaverPlatform platform);

// A spelling of either name in any case, blanks around it allowed;
// nullopt for anything else.
std::optional<TScreensaverPlatform> ParseScreensaverPlatform(const QString& text);

// The engine's file name in the program's folder: "stub.bin" for Linux,
// "stub-windows.exe" for Windows.
QString EngineFileNameFor(TScreensaverPlatform platform);

// Whether the file is a Windows program: it starts with "MZ", as every
// Windows screensaver we build does through its engine. False for a file
// that cannot be read, a folder, a pipe or a device (never waited on).
bool IsWindowsProgramFile(const QString& fileName);

// What to tell someone who wants to install a Windows screensaver from
// here: that this system cannot run it as its screensaver, and how to
// install it on a Windows computer.
QString WindowsInstallInstructions(const QString& screensaverFile);
