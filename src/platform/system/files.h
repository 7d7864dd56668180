// Files and folders. The game's data was named for a case-blind file system with "\" between
// folders ("Zoom1.wav" and "zoom1.wav" are one file there), so every path the game gives goes
// through one resolving step: "\" and "/" both separate folders, and a path that does not exist
// by its exact name is matched component by component without regard to case.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// ASCII letters compare without regard to case.
bool EqualsCaseBlind(std::string_view a, std::string_view b);
// Like strcmp, without regard to ASCII case: <0, 0 or >0.
int _stricmp(const char* a, const char* b);

// The path the file system knows for path: the exact name when it exists; else each component
// matched case-blind (exact first, then the first case-blind match in name order). Components
// from the first one not found on are kept as given, so a new file can be created in an existing
// folder whatever the case of the folder's name in the path.
std::string ResolvePath(std::string_view path);

// A path as messages show it: the game joins folders with a backslash, this system with "/"; one
// separator throughout, and never two in a row (a folder named with its separator at the end).
std::string DisplayPath(std::string_view path);

// The C runtime's buffered files, opened through ResolvePath. Close with std::fclose. A file
// opened for reading only ("r", "rb") is opened as OpenRegularFile opens it, of any size: the
// game reads only its own data files, and a pipe or a device in the place of one must neither
// block the open nor pass for the file. From the first file opened for writing on, a write past
// the process's file-size limit fails (EFBIG) as a full disk does, instead of ending the program.
std::FILE* fopen(const char* path, const char* mode);

// Opens a regular file of at most maxSize bytes for reading ("rb"), without ever waiting: a
// folder, a pipe, a device or a socket is not opened at all, and a larger file is closed again.
// Null when the file is missing, is not a regular file (EINVAL, EISDIR), is too large (EFBIG) or
// cannot be opened, with errno saying why.
std::FILE* OpenRegularFile(const char* path, uint64_t maxSize);
// Why a file could not be opened for reading, in words, from the errno those calls leave:
// "not a regular file" for EINVAL, else the system's text.
std::string DescribeOpenError(int error);

// The low-level file calls, on resolved paths.
using HFILE = int32_t;
constexpr HFILE HFILE_ERROR = -1;
constexpr int OF_READ = 0;
constexpr int FILE_BEGIN = 0;
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;

// Opens for reading (OF_READ is the only mode), regular files only and without waiting, as
// OpenRegularFile does; HFILE_ERROR when the file cannot be opened, with errno saying why.
HFILE _lopen(const char* path, int mode);
// Bytes read, fewer at the end of the file; UINT32_MAX (HFILE_ERROR) on failure.
uint32_t _lread(HFILE file, void* buffer, uint32_t count);
// The new position from the start, or HFILE_ERROR.
int32_t _llseek(HFILE file, int32_t offset, int origin);
// 0, or HFILE_ERROR.
HFILE _lclose(HFILE file);

// The current folder, whatever its length; empty when it cannot be found.
std::string GetCurrentFolder();
// Changes the current folder (through ResolvePath); false when it does not exist.
bool SetCurrentFolder(const char* path);

// ---- Replacing files whole ---------------------------------------------------------------
// A file that must never be seen half written (a saved game) is written under another name in
// its folder, flushed to the disk, and renamed over the old one; these are the steps.

bool FileExists(const char* path);
// Something of that name is in its folder, whatever it is: a file, a folder, a pipe, even a link
// that leads nowhere or to itself.
bool PathTaken(const char* path);
// Writes out the stream's buffer and asks the system to put the file's bytes on the disk.
bool FlushFile(std::FILE* file);
// Gives the file at from the name to, replacing a file of that name at once. False on failure.
// With replace false an existing entry named to is never replaced: the rename then fails
// (EEXIST). A file system without a no-replace rename gets a hard link and the old name's removal
// instead; one that makes no hard links either (some shared folders and FUSE mounts) gets a check
// that nothing is named to, then a plain rename. There, and only there, another program that
// takes the name between the check and the rename has its entry replaced.
bool RenameFile(const char* from, const char* to, bool replace = true);
// Asks the system to put the folder's entries on the disk, so that a file renamed in it keeps
// its new name through a power cut.
bool FlushFolder(const char* path);
bool RemoveFile(const char* path);

// ---- Files that several programs write in one folder ----------------------------------------

// The random part of a name made by CreateUniqueFile: this many of the characters 0-9 and a-z.
constexpr size_t UNIQUE_PART_LENGTH = 8;
// Creates a file that was not there, named start + a random part + end (start holds the folder,
// "\" or "/" between folders), and opens it for writing ("wb") as fopen does. Another entry of
// the name, even a link, is never opened nor replaced: another name is tried. The path, as the
// file system knows it, goes to path; null when no file can be created, with errno saying why.
std::FILE* CreateUniqueFile(std::string_view start, std::string_view end, std::string& path);
// True when name is start + a random part + end, as CreateUniqueFile names a file (start without
// its folder): a caller's match for the files it made.
bool IsUniqueFileName(std::string_view name, std::string_view start, std::string_view end);
// The names in a folder, "." and ".." left out, in no set order; empty when it cannot be read.
std::vector<std::string> ListFolder(const char* path);
// Seconds since a regular file was last written (0 for a time ahead of the clock); -1 when the
// path is not a regular file (a link is not followed).
int64_t GetFileAge(const char* path);
// Makes the folder, whose parent must exist; false when it cannot be made or something of its
// name is there already.
bool MakeFolder(const char* path);

// Faults for tests: a full disk, an unreadable file or a refused rename at a chosen moment. The
// hook is asked before each step on a file opened for writing through fopen (each write, the
// flush, the close), before each OpenRegularFile (Open), before each RenameFile, RemoveFile and
// FlushFolder, and, in a RenameFile that must not replace, before the no-replace rename
// (NoReplaceRename) and before the hard link that stands in for it (Link). While a hook is
// installed, files opened for writing are unbuffered, so that every write of the program is a
// step of its own. An empty function removes it.
enum class FileStep { Write, Flush, Close, Rename, Remove, Open, FlushFolder, NoReplaceRename, Link };
// The hook's answer for a step: false lets it run; true makes it fail with its usual errno
// (ENOSPC for a write, the flush and the close, as a full disk; EACCES for the others);
// FileFault::Error makes it fail with the errno given, as a file system that cannot take the
// step would.
struct FileFault {
    FileFault(bool fails) : fails(fails) {}
    static FileFault Error(int error) {
        FileFault fault(true);
        fault.error = error;
        return fault;
    }
    bool fails;
    int error = 0;  // 0: the step's usual errno
};
using FileFaultHook = std::function<FileFault(FileStep step, const std::string& path)>;
void SetFileFaultHook(FileFaultHook hook);

}  // namespace plat
