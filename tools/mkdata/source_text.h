// Readable source files of the data set: lines of a keyword and its arguments.
//   # a comment runs to the end of the line
//   keyword  positional  positional  key=value  key=value
//     key=value          a line that starts with blanks continues the line before it
// A block keyword ("map") takes the raw lines that follow, up to a blank line or the end; they
// hold no comments.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mkdata {

struct SourceLine {
    std::string file;
    int number = 0;
    std::string keyword;
    std::vector<std::string> positional;
    std::map<std::string, std::string> named;
    std::vector<std::string> block;            // raw lines of a block keyword
    mutable std::map<std::string, bool> used;  // named arguments read so far

    // Reports "file:line: message" on stderr; always false, so callers can return it.
    bool Fail(const std::string& message) const;

    // Positional arguments.
    bool Int(size_t i, int& out) const;
    bool Text(size_t i, std::string& out) const;
    // Named arguments: Need fails when the key is missing, Get keeps `out` as it is.
    bool NeedInt(const char* key, int& out) const;
    bool GetInt(const char* key, int& out) const;
    // The same for a 16-bit record field: fails outside -32768..32767.
    bool NeedI16(const char* key, int16_t& out) const;
    bool GetI16(const char* key, int16_t& out) const;
    bool NeedText(const char* key, std::string& out) const;
    bool GetText(const char* key, std::string& out) const;
    // "a,b" and "a,b,c" lists of reals or integers.
    bool GetReals(const char* key, std::vector<double>& out, size_t count) const;
    bool GetInts(const char* key, std::vector<int>& out, size_t count) const;
    // Fails when a named argument was never read (a misspelt key).
    bool CheckAllUsed() const;
};

// Reads a source file; the keywords in blockKeywords take the raw lines after them.
bool ReadSourceFile(const std::filesystem::path& path, const std::vector<std::string>& blockKeywords,
                    std::vector<SourceLine>& lines);

// Copies a name into a fixed field, failing when it does not fit with its terminator.
bool CopyName(const SourceLine& line, const std::string& name, char* field, size_t size);

// Checks an integer against the range of a record field.
bool CheckRange(const SourceLine& line, const char* what, int value, int low, int high);

}  // namespace mkdata
