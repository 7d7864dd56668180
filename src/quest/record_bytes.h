// Byte images of the quest records: little-endian, packed, each field at its fixed offset.
// Records are copied field by field, so the in-memory structures keep their natural layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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
