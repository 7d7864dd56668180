#include "shell/install_settings.h"

#include "platform/system/files.h"
#include "platform/system/settings_file.h"

namespace {

const char SECTION[] = "Installation";

// One key into buffer; false when it is missing or empty.
bool ReadKey(const char* key, char* buffer, int16_t size, const std::string& file) {
    if (!buffer || size < 1) return false;
    return plat::GetPrivateProfileString(SECTION, key, "", buffer, static_cast<uint32_t>(size),
                                         file.c_str()) > 0;
}

enum class Base { HardDisk, MoviesDisk };

int16_t GetFolder(Base base, const char* folder, std::string& path) {
    char cdPath[INSTALL_VALUE_SIZE];
    char hdPath[INSTALL_VALUE_SIZE];
    int16_t fullInstallation = 0;
    if (ReadInstallSettings(cdPath, INSTALL_VALUE_SIZE, hdPath, INSTALL_VALUE_SIZE, &fullInstallation) != 0)
        return -1;
    const bool onHardDisk = base == Base::HardDisk || fullInstallation != 0;
    path = std::string(onHardDisk ? hdPath : cdPath) + "\\" + folder;
    return 0;
}

}  // namespace

std::string GetInstallSettingsFile() {
    std::string folder = plat::GetCurrentFolder();
    if (folder.empty()) return folder;
    // At the root the folder ends with its separator; never write two in a row.
    if (folder.back() == '/' || folder.back() == '\\') folder.pop_back();
    return folder + "\\zandrel.ini";
}

int16_t ReadInstallSettings(char* cdPath, int16_t cdSize, char* hdPath, int16_t hdSize,
                            int16_t* fullInstallation) {
    const std::string file = GetInstallSettingsFile();
    if (file.empty()) return -1;
    if (!ReadKey("FullInstallation", cdPath, cdSize, file)) return -1;
    if (fullInstallation) *fullInstallation = cdPath[0] != '0' ? 1 : 0;
    if (!ReadKey("CDPath", cdPath, cdSize, file)) return -1;
    if (!ReadKey("HDPath", hdPath, hdSize, file)) return -1;
    return 0;
}

int16_t GetTexturesPath(std::string& path) {
    return GetFolder(Base::HardDisk, "TEXTURES", path);
}
int16_t GetFloorsPath(std::string& path) {
    return GetFolder(Base::HardDisk, "FLOORS", path);
}
int16_t GetResourcePath(std::string& path) {
    return GetFolder(Base::HardDisk, "RESOURCE", path);
}
int16_t GetMoviesPath(std::string& path) {
    return GetFolder(Base::MoviesDisk, "MOVIES", path);
}
int16_t GetSoundsPath(std::string& path) {
    return GetFolder(Base::HardDisk, "SOUNDS", path);
}
int16_t GetSaveLoadPath(std::string& path) {
    return GetFolder(Base::HardDisk, "SAVELOAD", path);
}
