// The installation's settings file, "zandrel.ini" in the current folder, and the data folders
// found through it. Nothing is cached: every request reads the file again, so an edit takes
// effect at the next request.
//
//   [Installation]
//   FullInstallation=1     anything but a leading '0': the movies are on the hard disk
//   CDPath=...             the CD's folder
//   HDPath=...             the installation's folder on the hard disk
//
// Every key must be there and not empty. Values are cut to INSTALL_VALUE_SIZE - 1 characters.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/window.h"

constexpr int16_t INSTALL_VALUE_SIZE = 80;

// The settings file's name: the current folder (without a trailing separator) and
// "\zandrel.ini". Empty when the current folder cannot be found.
std::string GetInstallSettingsFile();

// Reads FullInstallation (into cdPath first, setting *fullInstallation to 1 unless its first
// character is '0'), then CDPath into cdPath and HDPath into hdPath, each cut to its buffer's
// size - 1. 0, or -1 when the file cannot be read, at the first key that is missing or empty
// (the flag is set only when FullInstallation was read), or when CDPath or HDPath does not fit.
int16_t ReadInstallSettings(char* cdPath, int16_t cdSize, char* hdPath, int16_t hdSize,
                            int16_t* fullInstallation);
// Why the last ReadInstallSettings failed, as one line for a report: the file cannot be read, a
// key is missing or empty, or CDPath or HDPath is longer than its buffer keeps (a cut folder
// would only fail later). Empty after a success.
const std::string& GetInstallSettingsFailure();
// Tells the player, where a data folder was needed while the game runs, that the settings file
// cannot be read and why: GetInstallSettingsFailure's line in a box over owner (after headline,
// when one is given), and on standard error as a start-up failure says it.
void ReportInstallSettingsFailure(plat::HWND owner, const char* headline = nullptr);

// The data folders: HDPath followed by "\TEXTURES", "\FLOORS", "\RESOURCE", "\SOUNDS" or
// "\SAVELOAD"; the movies under HDPath on a full installation, else under CDPath. 0 after
// storing the folder in path; -1 when the settings cannot be read, and path is left as it was.
int16_t GetTexturesPath(std::string& path);
int16_t GetFloorsPath(std::string& path);
int16_t GetResourcePath(std::string& path);
int16_t GetMoviesPath(std::string& path);
int16_t GetSoundsPath(std::string& path);
int16_t GetSaveLoadPath(std::string& path);
