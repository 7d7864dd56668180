// The settings-file reader: INI text of [sections] and key=value lines.
//  - Section and key names match without regard to case; the first match in the file counts.
//  - Whitespace around names and values is trimmed; a value in double quotes loses them.
//  - A line whose first non-blank character is ';' is a comment; other lines without '=' or
//    outside any section are ignored.
//  - A value ends at a zero byte in it.
#pragma once

#include <cstdint>

namespace plat {

// Copies the value of key in section of the settings file fileName (a path for fopen) into
// buffer, or defaultValue when the file, the section or the key is missing; a longer text is cut
// to size - 1 characters. Always terminates the buffer when size > 0. Returns the number of
// characters copied, without the terminator.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                 uint32_t size, const char* fileName);

}  // namespace plat
