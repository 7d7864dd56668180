#include "shell/install_settings.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/system/files.h"
#include "platform/system/settings_file.h"
#include "platform/window/window.h"

namespace {

const char SECTION[] = "Installation";
// Longer than any value a buffer of the game's holds, to tell a cut value from one that fits.
constexpr uint32_t WHOLE_VALUE_SIZE = 4096;

std::string failure;  // why the last read failed

// One key into buffer; false when it is missing or empty. With whole, also false when the value
// is longer than the buffer keeps: a cut folder would only fail later, under another name.
bool ReadKey(const char* key, char* buffer, int16_t size, const std::string& file, bool whole) {
    if (!buffer || size < 1) return false;
    const uint32_t got =
        plat::GetPrivateProfileString(SECTION, key, "", buffer, static_cast<uint32_t>(size), file.c_str());
    if (got == 0) {
        failure = "the settings file " + plat::DisplayPath(file) + " has no " + key + " in [" + SECTION + "]";
        return false;
    }
    if (whole && got + 1 >= static_cast<uint32_t>(size)) {
        std::string value(WHOLE_VALUE_SIZE, '\0');
        if (plat::GetPrivateProfileString(SECTION, key, "", value.data(), WHOLE_VALUE_SIZE, file.c_str()) >
            got) {
            failure = "the " + std::string(key) + " of the settings file " + plat::DisplayPath(file) +
                      " is longer than the " + std::to_string(size - 1) + " characters it may have";
            return false;
        }
    }
    return true;
}

enum class Base { HardDisk, MoviesDisk };

int16_t GetFolder(Base base, const char* folder, std::string& path) {
    char cdPath[INSTALL_VALUE_SIZE];
    char hdPath[INSTALL_VALUE_SIZE];
    int16_t fullInstallation = 0;
    if (ReadInstallSettings(cdPath, INSTALL_VALUE_SIZE, hdPath, INSTALL_VALUE_SIZE, &fullInstallation) != 0)
        return -1;
    const bool onHardDisk = base == Base::HardDisk || fullInstallation != 0;
    // A base given with its separator at the end ("/data/", or "/" alone) is joined with one.
    std::string_view baseFolder = onHardDisk ? hdPath : cdPath;
    while (!baseFolder.empty() && (baseFolder.back() == '/' || baseFolder.back() == '\\'))
        baseFolder.remove_suffix(1);
    path = std::string(baseFolder) + "\\" + folder;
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
    failure.clear();
    const std::string file = GetInstallSettingsFile();
    if (file.empty()) {
        failure = "the current folder cannot be found";
        return -1;
    }
    // The reader takes a file it cannot read for an empty one: say which it is.
    if (std::FILE* f = plat::fopen(file.c_str(), "rb")) {
        std::fclose(f);
    } else {
        failure = "cannot read the settings file " + plat::DisplayPath(file) + ": " +
                  plat::DescribeOpenError(errno);
        return -1;
    }
    if (!ReadKey("FullInstallation", cdPath, cdSize, file, false)) return -1;
    if (fullInstallation) *fullInstallation = cdPath[0] != '0' ? 1 : 0;
    if (!ReadKey("CDPath", cdPath, cdSize, file, true)) return -1;
    if (!ReadKey("HDPath", hdPath, hdSize, file, true)) return -1;
    return 0;
}

const std::string& GetInstallSettingsFailure() {
    return failure;
}

void ReportInstallSettingsFailure(plat::HWND owner, const char* headline) {
    // A read that worked since the failure has cleared its reason: the file is named all the same.
    std::string reason = failure;
    if (reason.empty())
        reason = "cannot read the settings file " + plat::DisplayPath(GetInstallSettingsFile());
    std::fprintf(stderr, "velkor: %s\n", reason.c_str());
    if (reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    const std::string text = headline ? std::string(headline) + "\n" + reason : reason;
    plat::MessageBox(owner, text.c_str(), "ERROR", plat::MB_OK | plat::MB_ICONERROR);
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
