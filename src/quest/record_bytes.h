// Byte images of the quest records: little-endian, packed, each field at its fixed offset.
// Records are copied field by field, so the in-memory structures keep their natural layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <type_traits>
#include <vector>

#include "gfx3d/gfx_types.h"

// Writes fields one after another into a byte image. Writing past the end is a programming
// error: every record's writer ends exactly at its size, which the record tests check.
class RecordWriter {
  public:
    explicit RecordWriter(std::span<uint8_t> bytes) : bytes_(bytes) {}

    void U8(uint8_t v);
    void I16(int16_t v);
    void I32(int32_t v);
    void U32(uint32_t v);
    void F32(float v);
    void F64(double v);
    void Vector(const GfxVector& v);
    // A library handle as it stands: its 32-bit id.
    template <class Kind>
    void Handle(GfxHandle<Kind> h) {
        U32(h.id);
    }
    // The n bytes of a name field as they stand.
    void Chars(const char* text, size_t n);
    // Bytes that no field uses: zero.
    void Gap(size_t n);

    size_t Position() const { return pos_; }
    // Every record's writer ends exactly at its size.
    void Finish() const;

  private:
    uint8_t* Take(size_t n);

    std::span<uint8_t> bytes_;
    size_t pos_ = 0;
};

// Reads fields one after another from a byte image.
class RecordReader {
  public:
    explicit RecordReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t U8();
    int16_t I16();
    int32_t I32();
    uint32_t U32();
    float F32();
    double F64();
    GfxVector Vector();
    // A handle read from a file means nothing here: the slot is skipped and the field cleared,
    // so that no stale value can ever reach a destroy.
    template <class Kind>
    void Handle(GfxHandle<Kind>& h) {
        Gap(4);
        h = {};
    }
    // A name field; the last byte is forced to zero so that the name is always terminated.
    void Chars(char* text, size_t n);
    // Bytes that no field uses.
    void Gap(size_t n) { Take(n); }

    // The same fields read into place, so that one list of a record's fields can serve both
    // the writer and the reader.
    void U8(uint8_t& v) { v = U8(); }
    void I16(int16_t& v) { v = I16(); }
    void I32(int32_t& v) { v = I32(); }
    void U32(uint32_t& v) { v = U32(); }
    void F32(float& v) { v = F32(); }
    void F64(double& v) { v = F64(); }
    void Vector(GfxVector& v) { v = Vector(); }

    size_t Position() const { return pos_; }
    void Finish() const;

  private:
    const uint8_t* Take(size_t n);

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// The numeric fields of a record's image, as its reader takes them: each field's offset and
// type, in order, and for a field of an array's element the array's name, the element and the
// array's length. Names, handles and bytes that no field uses are passed over. A save can be
// walked field by field with it, whatever fields a record gains later.
enum class FieldType : uint8_t { U8, I16, I32, U32, F32, F64 };

constexpr size_t FieldSize(FieldType type) {
    constexpr size_t SIZES[] = {1, 2, 4, 4, 4, 8};
    return SIZES[static_cast<size_t>(type)];
}

struct RecordField {
    size_t offset = 0;
    FieldType type = FieldType::U8;
    const char* array = nullptr;  // null for a field of the record itself
    size_t element = 0;
    size_t length = 0;
};

// The third reader of a record's field list: it reads nothing and notes where each field lies.
class RecordLayout {
  public:
    void U8(uint8_t) { Add(FieldType::U8); }
    void I16(int16_t) { Add(FieldType::I16); }
    void I32(int32_t) { Add(FieldType::I32); }
    void U32(uint32_t) { Add(FieldType::U32); }
    void F32(float) { Add(FieldType::F32); }
    void F64(double) { Add(FieldType::F64); }
    void Vector(const GfxVector&) {
        for (int i = 0; i < 3; ++i)
            Add(FieldType::I32);
    }
    template <class Kind>
    void Handle(GfxHandle<Kind>) {
        pos_ += 4;
    }
    void Chars(const char*, size_t n) { pos_ += n; }
    void Gap(size_t n) { pos_ += n; }
    // The fields that follow belong to this element of the array, up to LeaveArray.
    void EnterElement(const char* array, size_t element, size_t length) {
        array_ = array;
        element_ = element;
        length_ = length;
    }
    void LeaveArray() { array_ = nullptr; }

    size_t Position() const { return pos_; }
    std::vector<RecordField> Fields() const { return fields_; }

  private:
    void Add(FieldType type) {
        fields_.push_back({pos_, type, array_, array_ ? element_ : 0, array_ ? length_ : 0});
        pos_ += FieldSize(type);
    }

    std::vector<RecordField> fields_;
    size_t pos_ = 0;
    const char* array_ = nullptr;
    size_t element_ = 0;
    size_t length_ = 0;
};

// The fields of each element of an array in turn, fields(io, element); the layout notes the
// array and the element of each.
template <class IO, class T, size_t N, class Fields>
void ArrayFields(IO& io, const char* name, T (&array)[N], Fields fields) {
    for (size_t i = 0; i < N; ++i) {
        if constexpr (std::is_same_v<IO, RecordLayout>) io.EnterElement(name, i, N);
        fields(io, array[i]);
    }
    if constexpr (std::is_same_v<IO, RecordLayout>) io.LeaveArray();
}

// The layout of a record of Size bytes whose field list is fields(io, record). A list that does
// not end exactly at the size is a programming error, as for the writer and the reader.
template <size_t Size, class Record, class Fields>
std::vector<RecordField> DescribeRecord(Fields fields) {
    RecordLayout layout;
    const Record record{};
    fields(layout, record);
    if (layout.Position() != Size) std::abort();
    return layout.Fields();
}
