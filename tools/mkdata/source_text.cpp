#include "source_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace mkdata {

namespace {

// The whole string must be consumed, so "12x" and "" fail. from_chars also rejects a leading '+'
// and reports values outside int as an error instead of wrapping.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// The empty test is needed: on "" strtod leaves `end` at the start, which is also the end, so ""
// would pass as 0. "1.5x" fails because `end` stops at 'x'.
bool ParseReal(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// getline drops a final empty field, so the trailing-comma line restores it. "1,2," gives "1",
// "2", "" and fails a count of 2, where it would otherwise pass. "" gives no parts.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ','))
        parts.push_back(part);
    if (!text.empty() && text.back() == ',') parts.push_back("");
    return parts;
}

// Leading blanks are kept because ReadSourceFile uses them to spot continuation lines. A line
// holding only blanks or a comment comes back empty.
std::string StripComment(const std::string& raw) {
    const size_t hash = raw.find('#');
    std::string s = hash == std::string::npos ? raw : raw.substr(0, hash);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// A token splits at its first '=', so "a=b=c" gives key "a" and value "b=c". A repeated key
// overwrites the earlier value, also across continuation lines.
void AddTokens(SourceLine& line, const std::string& text) {
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const size_t eq = token.find('=');
        if (eq == std::string::npos)
            line.positional.push_back(token);
        else
            line.named[token.substr(0, eq)] = token.substr(eq + 1);
    }
}

}  // namespace

bool SourceLine::Fail(const std::string& message) const {
    std::fprintf(stderr, "mkdata: %s:%d: %s\n", file.c_str(), number, message.c_str());
    return false;
}

// `i` counts from 0 among the arguments after the keyword, but the message counts from 1: i = 0
// reports "argument 1".
bool SourceLine::Int(size_t i, int& out) const {
    if (i >= positional.size()) return Fail(keyword + ": argument " + std::to_string(i + 1) + " is missing");
    if (!ParseInt(positional[i], out))
        return Fail(keyword + ": '" + positional[i] + "' is not a whole number");
    return true;
}

bool SourceLine::Text(size_t i, std::string& out) const {
    if (i >= positional.size()) return Fail(keyword + ": argument " + std::to_string(i + 1) + " is missing");
    out = positional[i];
    return true;
}

// Need only tests for presence and leaves the marking and parsing to Get, so the key is marked
// used through the Get call.
bool SourceLine::NeedInt(const char* key, int& out) const {
    if (!named.count(key)) return Fail(keyword + ": " + key + "= is missing");
    return GetInt(key, out);
}

// An absent key returns true and leaves `out` untouched, so the caller's starting value acts as
// the default. The key is marked used even when its value fails to parse.
bool SourceLine::GetInt(const char* key, int& out) const {
    auto it = named.find(key);
    if (it == named.end()) return true;
    used[key] = true;
    if (!ParseInt(it->second, out))
        return Fail(std::string(key) + "=" + it->second + " is not a whole number");
    return true;
}

bool SourceLine::NeedI16(const char* key, int16_t& out) const {
    if (!named.count(key)) return Fail(keyword + ": " + key + "= is missing");
    return GetI16(key, out);
}

// Starts from the current `out`, so an absent key range-checks the default and keeps it. `out` is
// written only after the value passes both the parse and the range check.
bool SourceLine::GetI16(const char* key, int16_t& out) const {
    int value = out;
    if (!GetInt(key, value) || !CheckRange(*this, key, value, INT16_MIN, INT16_MAX)) return false;
    out = static_cast<int16_t>(value);
    return true;
}

bool SourceLine::NeedText(const char* key, std::string& out) const {
    if (!named.count(key)) return Fail(keyword + ": " + key + "= is missing");
    return GetText(key, out);
}

bool SourceLine::GetText(const char* key, std::string& out) const {
    auto it = named.find(key);
    if (it == named.end()) return true;
    used[key] = true;
    out = it->second;
    return true;
}

// A list of `count` values "a,b,c", each read by parse.
template <class T>
bool GetList(const SourceLine& line, const char* key, std::vector<T>& out, size_t count,
             bool (*parse)(const std::string&, T&), const char* what) {
    // An absent key leaves `out` as it is; callers that start with an empty vector test empty() to
    // detect a missing key. A failed parse leaves `out` partly filled.
    auto it = line.named.find(key);
    if (it == line.named.end()) return true;
    line.used[key] = true;
    const std::vector<std::string> parts = SplitCommas(it->second);
    if (parts.size() != count)
        return line.Fail(std::string(key) + "= needs " + std::to_string(count) + " values");
    out.assign(count, T{});
    for (size_t i = 0; i < count; ++i) {
        if (!parse(parts[i], out[i]))
            return line.Fail(std::string(key) + "=: '" + parts[i] + "' is not " + what);
    }
    return true;
}

bool SourceLine::GetReals(const char* key, std::vector<double>& out, size_t count) const {
    return GetList(*this, key, out, count, ParseReal, "a number");
}

bool SourceLine::GetInts(const char* key, std::vector<int>& out, size_t count) const {
    return GetList(*this, key, out, count, ParseInt, "a whole number");
}

// Only reads through Get*, Need* or GetList mark a key. A key given on a line whose reader reads
// no named arguments always fails here.
bool SourceLine::CheckAllUsed() const {
    for (const auto& [key, value] : named) {
        if (!used.count(key)) return Fail(keyword + ": unknown argument " + key + "=");
    }
    return true;
}

// Appends to `lines` without clearing it. Line numbers count every physical line, including
// comments and block rows.
bool ReadSourceFile(const std::filesystem::path& path, const std::vector<std::string>& blockKeywords,
                    std::vector<SourceLine>& lines) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "mkdata: cannot read %s\n", path.c_str());
        return false;
    }
    const std::string file = path.filename().string();
    std::string raw;
    int number = 0;
    bool inBlock = false;
    while (std::getline(in, raw)) {
        ++number;
        // The CR is dropped before the block test, so files with CRLF line ends give clean block
        // rows.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (inBlock) {
            // Block lines are taken raw: a map draws its walls with '#'.
            while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t'))
                raw.pop_back();
            if (!raw.empty()) {
                lines.back().block.push_back(raw);
                continue;
            }
            // The blank line that ends a block falls through to normal handling, where it is empty
            // and skipped.
            inBlock = false;
        }
        const std::string text = StripComment(raw);
        if (text.empty()) continue;
        // A continuation that follows a block adds its tokens to the block's keyword line.
        if (text[0] == ' ' || text[0] == '\t') {
            if (lines.empty()) {
                std::fprintf(stderr, "mkdata: %s:%d: a continuation with no line before it\n", file.c_str(),
                             number);
                return false;
            }
            AddTokens(lines.back(), text);
            continue;
        }
        SourceLine line;
        line.file = file;
        line.number = number;
        AddTokens(line, text);
        // A line whose every token holds '=' has no keyword. This failure ends the whole read.
        if (line.positional.empty()) return line.Fail("a line must start with a keyword");
        line.keyword = line.positional.front();
        line.positional.erase(line.positional.begin());
        // Decided afresh for each keyword line, so only the lines right after a block keyword are
        // taken raw.
        inBlock = std::find(blockKeywords.begin(), blockKeywords.end(), line.keyword) != blockKeywords.end();
        lines.push_back(std::move(line));
    }
    return true;
}

// The name must leave room for the terminator: a 16-byte field takes at most 15 characters. The
// whole field is zeroed first, so no old bytes remain after the name.
bool CopyName(const SourceLine& line, const std::string& name, char* field, size_t size) {
    if (name.size() >= size)
        return line.Fail("'" + name + "' is longer than " + std::to_string(size - 1) + " characters");
    std::memset(field, 0, size);
    std::memcpy(field, name.data(), name.size());
    return true;
}

// Both bounds are inclusive: low 1 and high 3 accept 1, 2 and 3.
bool CheckRange(const SourceLine& line, const char* what, int value, int low, int high) {
    if (value < low || value > high)
        return line.Fail(std::string(what) + " " + std::to_string(value) + " is outside " +
                         std::to_string(low) + ".." + std::to_string(high));
    return true;
}

}  // namespace mkdata
