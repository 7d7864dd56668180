// The chunk container of the saved games and the stage data files: a directory of tagged slots
// at the head of the file, then chunks, each a tagged header and its fixed-size elements.
//
//   0            "CHDR"
//   4            u32 number of directory slots x 8
//   8            8 bytes per slot: tag[4], u32 offset of the chunk's header
//   8 + 8 x n    the chunks: tag[4], u32 length of the elements in bytes, then the elements
//
// All numbers are little-endian. Tags are four characters with no terminator. The element size
// is not stored: writer and reader agree on it per tag.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int CHUNK_TAG_SIZE = 4;
constexpr int CHUNK_DIR_ENTRY_SIZE = 8;
constexpr int CHUNK_HEADER_SIZE = 8;

// Prints n into the format's "%d" and fills the text up with blanks to four characters; a longer
// text is cut to four. Writes exactly four characters to tag, no terminator.
void MakeChunkTag(const char* format, int16_t n, char* tag);

// Writes into a file opened for writing with random access ("wb").
//  - tag "CHDR": elementSize is the number of directory slots; lays out the directory at the
//    current position (the start of the file) and starts a new file's slot count.
//  - index 0: a new chunk at the current position, registered in the next free slot; -1 when no
//    slot is left.
//  - index > 0: a further part of the chunk written last, which must end at the current position;
//    its header's length is rewritten to (index + count) x elementSize.
// Null data writes the header and the directory entry but no element. 0, or -1 on any failed
// write or an impossible size, index or count.
int16_t WriteChunk(const char* tag, int16_t elementSize, int16_t index, int16_t count, const void* data,
                   std::FILE* file);

// Reads count elements from element index on of the first chunk that the directory lists under
// tag. 0, or -1 when the tag is not listed, the directory is damaged, or the elements asked for
// lie outside the file (then the destination is left untouched). Elements past the chunk's own
// length but inside the file are read, as the writer's callers expect.
int16_t ReadChunk(const char* tag, int16_t elementSize, int16_t index, int16_t count, void* destination,
                  std::FILE* file);
