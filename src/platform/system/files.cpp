#include "platform/system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {
namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string Join(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    if (folder.back() == '/') return folder + std::string(name);
    return folder + "/" + std::string(name);
}

// The entry of folder whose name matches name case-blind; the first in name order when several do.
bool FindCaseBlind(const std::string& folder, std::string_view name, std::string& found) {
    struct DirCloser {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) return false;
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (EqualsCaseBlind(entry->d_name, name)) matches.emplace_back(entry->d_name);
    }
    if (matches.empty()) return false;
    found = *std::min_element(matches.begin(), matches.end());
    return true;
}

FileFaultHook faultHook;

// Fails the step when the test's hook says so, with the errno it chooses or the step's own.
bool StepFails(FileStep step, const std::string& path) {
    if (!faultHook) return false;
    const FileFault fault = faultHook(step, path);
    if (!fault.fails) return false;
    const bool writing = step == FileStep::Write || step == FileStep::Flush || step == FileStep::Close;
    errno = fault.error != 0 ? fault.error : writing ? ENOSPC : EACCES;
    return true;
}

// A file opened for writing while a fault hook is installed: the stream's calls come here, so
// that each write can be made to fail.
struct WatchedFile {
    int fd;
    std::string path;
};

std::mutex watchedLock;
std::map<std::FILE*, WatchedFile*> watchedFiles;

WatchedFile* FindWatched(std::FILE* file) {
    std::lock_guard<std::mutex> hold(watchedLock);
    auto it = watchedFiles.find(file);
    return it == watchedFiles.end() ? nullptr : it->second;
}

ssize_t WatchedRead(void* cookie, char* buffer, size_t size) {
    return ::read(static_cast<WatchedFile*>(cookie)->fd, buffer, size);
}

ssize_t WatchedWrite(void* cookie, const char* buffer, size_t size) {
    auto* w = static_cast<WatchedFile*>(cookie);
    if (StepFails(FileStep::Write, w->path)) return 0;  // 0: the stream's error
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(w->fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return static_cast<ssize_t>(done);
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int WatchedSeek(void* cookie, off64_t* offset, int whence) {
    const off64_t at = ::lseek64(static_cast<WatchedFile*>(cookie)->fd, *offset, whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
}

int WatchedClose(void* cookie) {
    auto* w = static_cast<WatchedFile*>(cookie);
    {
        std::lock_guard<std::mutex> hold(watchedLock);
        for (auto it = watchedFiles.begin(); it != watchedFiles.end(); ++it) {
            if (it->second == w) {
                watchedFiles.erase(it);
                break;
            }
        }
    }
    const bool fails = StepFails(FileStep::Close, w->path);
    const int closed = ::close(w->fd);
    delete w;
    return fails || closed != 0 ? -1 : 0;
}

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, which ends the program unless it
// is ignored; ignored, the write fails with EFBIG and the caller handles it as any failed write.
void IgnoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

// Opens path for reading only when it is a regular file, never waiting on a pipe or a device.
// The descriptor, or -1 with errno set.
int OpenRegular(const std::string& path, uint64_t maxSize) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return -1;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // The entry may have changed since: O_NONBLOCK keeps a pipe put in its place from blocking
    // the open, and the descriptor itself is checked again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
    } else if (static_cast<uint64_t>(info.st_size) > maxSize) {
        error = EFBIG;
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
    }
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// OpenRegular as the test's hook allows it.
int OpenRegularWatched(const std::string& path, uint64_t maxSize) {
    if (StepFails(FileStep::Open, path)) return -1;
    return OpenRegular(path, maxSize);
}

// A stream on a descriptor of OpenRegular; the descriptor is closed when the stream cannot be made.
std::FILE* ReadingStream(int fd) {
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

bool OpensForWriting(const char* mode) {
    return std::strpbrk(mode, "wa+") != nullptr;
}

// The file opened as the C library would open it, then handed to a watched stream.
std::FILE* OpenWatched(const std::string& path, const char* mode) {
    std::FILE* plain = std::fopen(path.c_str(), mode);
    if (!plain) return nullptr;
    const int fd = ::fcntl(::fileno(plain), F_DUPFD_CLOEXEC, 0);
    std::fclose(plain);
    if (fd < 0) return nullptr;
    auto* w = new WatchedFile{fd, path};
    const cookie_io_functions_t calls{WatchedRead, WatchedWrite, WatchedSeek, WatchedClose};
    std::FILE* file = ::fopencookie(w, mode, calls);
    if (!file) {
        ::close(fd);
        delete w;
        return nullptr;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    std::lock_guard<std::mutex> hold(watchedLock);
    watchedFiles[file] = w;
    return file;
}

}  // namespace

bool EqualsCaseBlind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

int _stricmp(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int ca = static_cast<unsigned char>(LowerAscii(*a));
        const int cb = static_cast<unsigned char>(LowerAscii(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

std::string ResolvePath(std::string_view path) {
    std::string given(path);
    std::replace(given.begin(), given.end(), '\\', '/');
    if (given.empty() || Exists(given)) return given;

    std::string resolved = given[0] == '/' ? "/" : "";
    bool matching = true;  // false once a component is missing: the rest is kept as given
    size_t start = 0;
    while (start <= given.size()) {
        size_t end = given.find('/', start);
        if (end == std::string::npos) end = given.size();
        const std::string_view name(given.data() + start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        std::string next = Join(resolved, name);
        if (matching && !Exists(next)) {
            std::string found;
            if (FindCaseBlind(resolved, name, found)) {
                next = Join(resolved, found);
            } else {
                matching = false;
            }
        }
        resolved = std::move(next);
    }
    return resolved;
}

std::FILE* fopen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    const std::string resolved = ResolvePath(path);
    if (!OpensForWriting(mode)) return ReadingStream(OpenRegular(resolved, UINT64_MAX));
    IgnoreFileSizeSignal();
    if (faultHook) return OpenWatched(resolved, mode);
    return std::fopen(resolved.c_str(), mode);
}

std::FILE* OpenRegularFile(const char* path, uint64_t maxSize) {
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    return ReadingStream(OpenRegularWatched(ResolvePath(path), maxSize));
}

std::string DisplayPath(std::string_view path) {
    std::string shown;
    shown.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        // A folder given with its separator at the end, then joined to a name: one separator.
        if (c == '/' && !shown.empty() && shown.back() == '/') continue;
        shown.push_back(c);
    }
    return shown;
}

std::string DescribeOpenError(int error) {
    return error == EINVAL ? "not a regular file" : std::strerror(error);
}

HFILE _lopen(const char* path, int mode) {
    if (!path || mode != OF_READ) return HFILE_ERROR;
    const int fd = OpenRegular(ResolvePath(path), UINT64_MAX);
    return fd < 0 ? HFILE_ERROR : fd;
}

uint32_t _lread(HFILE file, void* buffer, uint32_t count) {
    if (file < 0 || (!buffer && count > 0)) return UINT32_MAX;
    auto* out = static_cast<char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const size_t want = std::min<size_t>(count - done, SSIZE_MAX);
        const ssize_t got = ::read(file, out + done, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return UINT32_MAX;
        if (got == 0) break;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

int32_t _llseek(HFILE file, int32_t offset, int origin) {
    int whence = SEEK_SET;
    if (origin == FILE_CURRENT) {
        whence = SEEK_CUR;
    } else if (origin == FILE_END) {
        whence = SEEK_END;
    } else if (origin != FILE_BEGIN) {
        return HFILE_ERROR;
    }
    if (file < 0) return HFILE_ERROR;
    const off_t at = ::lseek(file, offset, whence);
    if (at < 0 || at > INT32_MAX) return HFILE_ERROR;
    return static_cast<int32_t>(at);
}

HFILE _lclose(HFILE file) {
    if (file < 0) return HFILE_ERROR;
    return ::close(file) == 0 ? 0 : HFILE_ERROR;
}

std::string GetCurrentFolder() {
    std::vector<char> buffer(256);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
        if (errno != ERANGE || buffer.size() > (size_t{1} << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

bool SetCurrentFolder(const char* path) {
    return path && ::chdir(ResolvePath(path).c_str()) == 0;
}

bool FileExists(const char* path) {
    return path && Exists(ResolvePath(path));
}

bool PathTaken(const char* path) {
    struct stat info;
    return path && ::lstat(ResolvePath(path).c_str(), &info) == 0;
}

bool FlushFile(std::FILE* file) {
    if (!file || std::fflush(file) != 0) return false;
    int fd = ::fileno(file);
    if (WatchedFile* w = FindWatched(file)) {
        if (StepFails(FileStep::Flush, w->path)) return false;
        fd = w->fd;
    }
    return fd >= 0 && ::fsync(fd) == 0;
}

namespace {

// A hard link refused because the file system makes none at all, not because of this one: EPERM
// as Linux answers for such a file system, EOPNOTSUPP (ENOTSUP) and ENOSYS as some FUSE mounts
// do. Another device (EXDEV) would refuse a rename as well, and is not one of them.
bool MakesNoLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

}  // namespace

bool RenameFile(const char* from, const char* to, bool replace) {
    if (!from || !to) return false;
    const std::string target = ResolvePath(to);
    if (StepFails(FileStep::Rename, target)) return false;
    const std::string source = ResolvePath(from);
    if (replace) return ::rename(source.c_str(), target.c_str()) == 0;
    if (!StepFails(FileStep::NoReplaceRename, target) &&
        ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link cannot replace either.
    if (!StepFails(FileStep::Link, target) && ::link(source.c_str(), target.c_str()) == 0) {
        ::unlink(source.c_str());
        return true;
    }
    if (!MakesNoLinks(errno)) return false;
    // Nor hard links (some shared folders and FUSE mounts): the name is checked free, then taken
    // by a plain rename. An entry that another program makes in between is replaced: such a file
    // system leaves no way to close that gap.
    struct stat info;
    if (::lstat(target.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT) return false;
    return ::rename(source.c_str(), target.c_str()) == 0;
}

bool FlushFolder(const char* path) {
    if (!path) return false;
    const std::string resolved = ResolvePath(path);
    if (StepFails(FileStep::FlushFolder, resolved)) return false;
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

bool RemoveFile(const char* path) {
    if (!path) return false;
    const std::string resolved = ResolvePath(path);
    if (StepFails(FileStep::Remove, resolved)) return false;
    return ::unlink(resolved.c_str()) == 0;
}

void SetFileFaultHook(FileFaultHook hook) {
    faultHook = std::move(hook);
}

namespace {

// The characters of a unique name's random part.
constexpr std::string_view UNIQUE_PART_CHARACTERS = "0123456789abcdefghijklmnopqrstuvwxyz";

// Random letters and digits for a file name. The system's random source makes two programs that
// start alike (the game's own generator always starts from one seed) choose different names;
// without it the process, the time and a count still differ between programs and between calls.
std::string RandomNamePart() {
    static std::atomic<uint64_t> calls{0};
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        bits = static_cast<uint64_t>(::getpid()) << 40 ^ static_cast<uint64_t>(now.tv_nsec) ^
               static_cast<uint64_t>(now.tv_sec) << 20 ^ ++calls * 0x9E3779B97F4A7C15u;
    }
    std::string part(UNIQUE_PART_LENGTH, '0');
    for (char& c : part) {
        c = UNIQUE_PART_CHARACTERS[bits % UNIQUE_PART_CHARACTERS.size()];
        bits /= UNIQUE_PART_CHARACTERS.size();
    }
    return part;
}

}  // namespace

std::FILE* CreateUniqueFile(std::string_view start, std::string_view end, std::string& path) {
    constexpr int ATTEMPTS = 100;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        std::string candidate = ResolvePath(std::string(start) + RandomNamePart() + std::string(end));
        // "x": the file is created by this open or the open fails; an entry already of that
        // name, a link too, is left as it is.
        if (std::FILE* file = fopen(candidate.c_str(), "wbx")) {
            path = std::move(candidate);
            return file;
        }
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

bool IsUniqueFileName(std::string_view name, std::string_view start, std::string_view end) {
    if (name.size() != start.size() + UNIQUE_PART_LENGTH + end.size() || !name.starts_with(start) ||
        !name.ends_with(end))
        return false;
    return name.substr(start.size(), UNIQUE_PART_LENGTH).find_first_not_of(UNIQUE_PART_CHARACTERS) ==
           std::string_view::npos;
}

std::vector<std::string> ListFolder(const char* path) {
    std::vector<std::string> names;
    if (!path) return names;
    struct DirCloser {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    std::unique_ptr<DIR, DirCloser> dir(::opendir(ResolvePath(path).c_str()));
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

int64_t GetFileAge(const char* path) {
    struct stat info;
    if (!path || ::lstat(ResolvePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    const std::time_t now = std::time(nullptr);
    return now > info.st_mtime ? static_cast<int64_t>(now - info.st_mtime) : 0;
}

bool MakeFolder(const char* path) {
    return path && ::mkdir(ResolvePath(path).c_str(), 0777) == 0;
}

}  // namespace plat
