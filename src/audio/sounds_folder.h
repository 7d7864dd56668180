// The SOUNDS folder of the installation, for the sound front end.
#pragma once

#include <string>

// The folder's path ("<HDPath>\SOUNDS"); false when the settings cannot be read.
bool GetSoundsFolder(std::string& folder);
