/*
 * Holds the current floor in floorHeader and moves floor records to and from chunk files. Each
 * chunk tag is built from a format and the floor number. Fixed-size arrays go through ReadArray
 * and WriteArray as one chunk each. Pick-ups and stingers live in pointer lists of separate heap
 * blocks, which ReadRecordList fills and WriteRecordList writes one element at a time.
 * ReadFloorChunks screens the header's counts, reads everything into a local record guarded by a
 * scope owner, runs CheckFloor, and only then frees and replaces its target. FreeFloorRecords
 * releases every array and list and zeroes their counts.
 */
#include "quest/floor_file.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/system/files.h"
#include "quest/floor_scene.h"
#include "quest/record_chunks.h"
#include "shell/chunk_file.h"

FloorHeader floorHeader;

namespace {

struct Tag {
    // One byte past the tag size holds the terminator; the zero fill keeps a tag shorter than
    // CHUNK_TAG_SIZE terminated.
    char text[CHUNK_TAG_SIZE + 1] = {};
};

Tag FloorTag(const char* format, int16_t n) {
    Tag tag;
    MakeChunkTag(format, n, tag.text);
    return tag;
}

// An array chunk: count elements, each decoded into its record.
template <class Record, size_t Size>
int16_t ReadArray(const char* format, int16_t n, int16_t count, std::vector<Record>& out,
                  void (*decode)(std::span<const uint8_t, Size>, Record&), std::FILE* file) {
    // The vector is sized before the early return, so an empty array still leaves a vector of the
    // right length. The count must not be negative, which ReadFloorChunks checks before calling.
    out.assign(static_cast<size_t>(count), Record{});
    if (count == 0) return 0;  // an empty array needs no chunk
    std::vector<uint8_t> bytes;
    if (ReadRecordChunk(FloorTag(format, n).text, Size, 0, count, bytes, file) != 0) return -1;
    for (int16_t i = 0; i < count; ++i)
        decode(std::span<const uint8_t, Size>(bytes.data() + i * Size, Size), out[i]);
    return 0;
}

template <class Record, size_t Size>
int16_t WriteArray(const char* format, int16_t n, int16_t count, const std::vector<Record>& records,
                   void (*encode)(const Record&, std::span<uint8_t, Size>), std::FILE* file) {
    // A vector shorter than its count would have the encoder read past its end, so that case fails
    // before anything is written. A count of 0 still writes a chunk, which ReadArray never asks
    // for.
    if (count < 0 || records.size() < static_cast<size_t>(count)) return -1;
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * Size);
    for (int16_t i = 0; i < count; ++i)
        encode(records[i], std::span<uint8_t, Size>(bytes.data() + i * Size, Size));
    return WriteChunk(FloorTag(format, n).text, Size, 0, count, bytes.data(), file);
}

// A list chunk: count records, each read into a heap block of its own and appended to the list.
// Fails when a block cannot be allocated, an element cannot be read, or the list is full; the
// records read so far stay in the list.
template <class Record, size_t Size>
int16_t ReadRecordList(PointerList* list, const char* tag, int16_t count,
                       void (*decode)(std::span<const uint8_t, Size>, Record&), std::FILE* file) {
    if (count == 0) return 0;  // an empty list has no chunk
    std::vector<uint8_t> bytes;
    if (ReadRecordChunk(tag, Size, 0, count, bytes, file) != 0) return -1;
    for (int16_t i = 0; i < count; ++i) {
        // The block is zero-filled, so any field the decoder leaves alone starts at 0.
        auto* record = static_cast<Record*>(std::calloc(1, sizeof(Record)));
        if (!record) return -1;
        decode(std::span<const uint8_t, Size>(bytes.data() + i * Size, Size), *record);
        if (PushPointer(list, record) < 0) {
            // The list did not take the block, so it is freed here; blocks pushed earlier stay
            // with the list.
            std::free(record);
            return -1;
        }
    }
    return 0;
}

// Writes the list's records 0 .. count - 1 one element at a time, so the chunk grows by one
// element per call. -1 when the list holds fewer records or a write fails; no chunk for count 0.
template <class Record, size_t Size>
int16_t WriteRecordList(const PointerList& list, const char* tag, int16_t count,
                        void (*encode)(const Record&, std::span<uint8_t, Size>), std::FILE* file) {
    for (int16_t i = 0; i < count; ++i) {
        const auto* record = static_cast<const Record*>(GetPointerAt(&list, i));
        // A null pointer means the list holds fewer than count records.
        if (!record) return -1;
        std::array<uint8_t, Size> bytes{};
        encode(*record, bytes);
        // Element i is written at index i as a chunk of one, so each call adds to the same tag.
        if (WriteChunk(tag, Size, i, 1, bytes.data(), file) != 0) return -1;
    }
    return 0;
}

}  // namespace

MapCell* GetMapCell(FloorHeader& floor, int x, int z) {
    // The size check also covers a freed floor: FreeFloorRecords empties the map but leaves width
    // and height, so every look-up then returns null.
    if (x < 0 || z < 0 || x >= floor.width || z >= floor.height) return nullptr;
    const size_t index = static_cast<size_t>(z) * static_cast<size_t>(floor.width) + static_cast<size_t>(x);
    if (index >= floor.map.size()) return nullptr;
    return &floor.map[index];
}

void FreeFloorRecords(FloorHeader& floor) {
    // Swapping with an empty vector releases the storage, where clear would keep it allocated.
    std::vector<MapCell>().swap(floor.map);
    std::vector<RoomRecord>().swap(floor.rooms);
    std::vector<DoorRecord>().swap(floor.doors);
    std::vector<TextureAnimRecord>().swap(floor.textureAnims);
    std::vector<GhostRecord>().swap(floor.ghosts);
    std::vector<FlameRecord>().swap(floor.flames);
    FreePointerList(&floor.stingers, 1);
    FreePointerList(&floor.pickups, 1);
    // The counts are zeroed because loops bound by them index the now-empty vectors and lists.
    floor.roomCount = 0;
    floor.doorCount = 0;
    floor.textureAnimCount = 0;
    floor.stingerCount = 0;
    floor.ghostCount = 0;
    floor.flameCount = 0;
    floor.pickupCount = 0;
}

void FreeFloor() {
    FreeFloorRecords(floorHeader);
}

int16_t ReadFloorChunks(std::FILE* file, int16_t n, FloorHeader& floor) {
    // The header's counts size everything else, so it is checked before anything is allocated.
    std::vector<uint8_t> bytes;
    if (ReadRecordChunk(FloorTag("F%d", n).text, FLOOR_HEADER_SIZE, 0, 1, bytes, file) != 0) return -1;
    FloorHeader read;
    DecodeFloorHeader(std::span<const uint8_t, FLOOR_HEADER_SIZE>(bytes.data(), FLOOR_HEADER_SIZE), read);
    // The product is bounded here so that the int16_t cast of the cell count further down cannot
    // overflow.
    if (read.width < MIN_MAP_SIDE || read.height < MIN_MAP_SIDE || read.width * read.height > MAX_MAP_CELLS)
        return -1;
    if (read.roomCount < 0 || read.doorCount < 0 || read.textureAnimCount < 0 || read.stingerCount < 0 ||
        read.ghostCount < 0 || read.flameCount < 0 || read.pickupCount < 0 || read.pickupCount > MAX_PICKUPS)
        return -1;

    // From here on `read` owns heap records: free them on every failure.
    struct Owner {
        FloorHeader* floor;
        ~Owner() {
            if (floor) FreeFloorRecords(*floor);
        }
    } owner{&read};

    // The map has width × height cells, for example 3 × 3 gives a chunk of 9 cells.
    const auto cells = static_cast<int16_t>(read.width * read.height);
    if (ReadArray("M%d", n, cells, read.map, DecodeMapCell, file) != 0) return -1;
    if (ReadArray("R%d", n, read.roomCount, read.rooms, DecodeRoomRecord, file) != 0) return -1;
    if (ReadArray("D%d", n, read.doorCount, read.doors, DecodeDoorRecord, file) != 0) return -1;
    if (ReadArray("E%d", n, read.textureAnimCount, read.textureAnims, DecodeTextureAnimRecord, file) != 0)
        return -1;
    if (ReadArray("2%d", n, read.ghostCount, read.ghosts, DecodeGhostRecord, file) != 0) return -1;
    if (ReadArray("FL%d", n, read.flameCount, read.flames, DecodeFlameRecord, file) != 0) return -1;

    // The pick-up list is created with room for MAX_PICKUPS entries, while the stinger list gets
    // exactly the file's count.
    CreatePointerList(&read.pickups, MAX_PICKUPS);
    if (ReadRecordList(&read.pickups, FloorTag("O%d", n).text, read.pickupCount, DecodePickupRecord, file) !=
        0)
        return -1;
    CreatePointerList(&read.stingers, read.stingerCount);
    if (ReadRecordList(&read.stingers, FloorTag("3%d", n).text, read.stingerCount, DecodeStingerRecord,
                       file) != 0)
        return -1;
    // The check runs only after every chunk is in, because it walks the map, the arrays and both
    // lists together.
    if (CheckFloor(read) != nullptr) return -1;

    // Ownership passes to the target. floorHeader is replaced only here, so every earlier failure
    // leaves it untouched.
    owner.floor = nullptr;
    // The target's old heap records are released before its fields are overwritten; otherwise its
    // lists would leak.
    FreeFloorRecords(floor);
    floor = std::move(read);
    // The lists' arrays now belong to `floor`; `read` must not free them.
    read.pickups = PointerList{};
    read.stingers = PointerList{};
    return 0;
}

int16_t ReadFloor(const char* path, int16_t n) {
    UniqueFile file(plat::fopen(path, "rb"));
    if (!file) return -1;
    return ReadFloorChunks(file.get(), n, floorHeader);
}

int16_t WriteFloorChunks(const FloorHeader& floor, int16_t n, std::FILE* file) {
    std::array<uint8_t, FLOOR_HEADER_SIZE> header{};
    EncodeFloorHeader(floor, header);
    if (WriteChunk(FloorTag("F%d", n).text, FLOOR_HEADER_SIZE, 0, 1, header.data(), file) != 0) return -1;
    if (WriteArray("R%d", n, floor.roomCount, floor.rooms, EncodeRoomRecord, file) != 0) return -1;
    if (WriteArray("D%d", n, floor.doorCount, floor.doors, EncodeDoorRecord, file) != 0) return -1;
    if (WriteArray("E%d", n, floor.textureAnimCount, floor.textureAnims, EncodeTextureAnimRecord, file) != 0)
        return -1;
    if (WriteArray("2%d", n, floor.ghostCount, floor.ghosts, EncodeGhostRecord, file) != 0) return -1;
    if (WriteArray("FL%d", n, floor.flameCount, floor.flames, EncodeFlameRecord, file) != 0) return -1;
    if (WriteRecordList(floor.pickups, FloorTag("O%d", n).text, floor.pickupCount, EncodePickupRecord,
                        file) != 0)
        return -1;
    if (WriteRecordList(floor.stingers, FloorTag("3%d", n).text, floor.stingerCount, EncodeStingerRecord,
                        file) != 0)
        return -1;
    // The header written here has not been checked, so the cell count is bounded again before the
    // int16_t cast. The map is written last, although ReadFloorChunks reads it right after the
    // header.
    const int cells = floor.width * floor.height;
    if (cells < 0 || cells > MAX_MAP_CELLS) return -1;
    return WriteArray("M%d", n, static_cast<int16_t>(cells), floor.map, EncodeMapCell, file);
}

int16_t WriteFloor(std::FILE* file) {
    // The frame count is stamped into the header just before it is encoded, so the save carries
    // the quest's tick.
    floorHeader.savedFrameCount = questFrameCount;
    return WriteFloorChunks(floorHeader, 1, file);
}
