/*
 * Reads one settings value: the whole file is loaded through plat::fopen, which resolves the path
 * case-blind and refuses anything but a regular file. Its lines are then scanned for the section
 * and key, and the value found, or else the default, is copied into the caller's buffer.
 * GetPrivateProfileString calls ReadWholeFile, then FindValue, and does the cutting and
 * terminating itself.
 */
#include "platform/system/settings_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/files.h"

namespace plat {
namespace {

// Settings files are a few lines long; anything past this is not read.
constexpr size_t MAX_SETTINGS_BYTES = 1 << 20;

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<std::string> ReadWholeFile(const char* fileName) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file(plat::fopen(fileName, "rb"));
    if (!file) return std::nullopt;
    std::string text;
    char chunk[4096];
    size_t got;
    // The limit is checked before each chunk, so the text can pass it by up to 4095 bytes. A zero
    // from fread ends the loop, whether at the end of the file or on an error.
    while (text.size() < MAX_SETTINGS_BYTES && (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        text.append(chunk, got);
    }
    return text;
}

std::optional<std::string> FindValue(const std::string& text, std::string_view section,
                                     std::string_view key) {
    bool inSection = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = Trim(std::string_view(text).substr(start, end - start));
        // Steps past the newline; for a last line without one, end is text.size(), so start
        // becomes size + 1 and the loop ends.
        start = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A header without ']', such as "[Main", leaves inSection false until the next good
            // header; "[ Video ]" matches "Video".
            inSection =
                close != std::string_view::npos && EqualsCaseBlind(Trim(line.substr(1, close - 1)), section);
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos) continue;
        if (!EqualsCaseBlind(Trim(line.substr(0, equals)), key)) continue;
        std::string_view value = Trim(line.substr(equals + 1));
        // Quotes go only when both ends have one: `"a` stays as it is, and `""` becomes empty.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

}  // namespace

uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                 uint32_t size, const char* fileName) {
    if (!buffer || size == 0) return 0;
    std::optional<std::string> value;
    // A null section, key or file name skips the lookup and gives the default.
    if (section && key && fileName) {
        if (const std::optional<std::string> text = ReadWholeFile(fileName))
            value = FindValue(*text, section, key);
    }
    std::string_view result =
        value ? std::string_view(*value) : std::string_view(defaultValue ? defaultValue : "");
    // A value is a C string: it ends at a zero byte, so that the count is its length.
    result = result.substr(0, result.find('\0'));
    // Example: with size 4 and the value "hello", "hel" is copied and 3 is returned.
    const size_t copied = std::min<size_t>(result.size(), size - 1);
    std::memcpy(buffer, result.data(), copied);
    buffer[copied] = '\0';
    return static_cast<uint32_t>(copied);
}

}  // namespace plat
