/*
 * Writes and reads fixed-size little-endian byte images one field at a time. Each call claims the
 * next n bytes through Take, which aborts on an overrun, and packs or unpacks the value byte by
 * byte whatever the host's byte order. Signed and floating types pass through the unsigned forms
 * by cast or bit_cast, so the image holds their raw bits. Finish, called after the last field,
 * aborts unless the image was filled exactly.
 */
#include "quest/record_bytes.h"

#include <bit>
#include <cstdlib>
#include <cstring>

uint8_t* RecordWriter::Take(size_t n) {
    // Written as n > size - pos so the sum cannot overflow; pos never passes size, so the
    // subtraction cannot wrap.
    if (n > bytes_.size() - pos_) std::abort();  // a record writer that overruns its size
    uint8_t* p = bytes_.data() + pos_;
    pos_ += n;
    return p;
}

void RecordWriter::U8(uint8_t v) {
    *Take(1) = v;
}

void RecordWriter::I16(int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    uint8_t* p = Take(2);
    p[0] = static_cast<uint8_t>(u);
    // Low byte first: -2, which is 0xFFFE, is stored as FE FF.
    p[1] = static_cast<uint8_t>(u >> 8);
}

void RecordWriter::I32(int32_t v) {
    U32(static_cast<uint32_t>(v));
}

void RecordWriter::U32(uint32_t v) {
    uint8_t* p = Take(4);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void RecordWriter::F32(float v) {
    U32(std::bit_cast<uint32_t>(v));
}

void RecordWriter::F64(double v) {
    const auto u = std::bit_cast<uint64_t>(v);
    uint8_t* p = Take(8);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(u >> (8 * i));
}

void RecordWriter::Vector(const GfxVector& v) {
    I32(v.x);
    I32(v.y);
    I32(v.z);
}

void RecordWriter::Finish() const {
    if (pos_ != bytes_.size()) std::abort();
}

void RecordWriter::Chars(const char* text, size_t n) {
    std::memcpy(Take(n), text, n);
}

void RecordWriter::Gap(size_t n) {
    std::memset(Take(n), 0, n);
}

const uint8_t* RecordReader::Take(size_t n) {
    if (n > bytes_.size() - pos_) std::abort();  // a record reader that overruns its size
    const uint8_t* p = bytes_.data() + pos_;
    pos_ += n;
    return p;
}

uint8_t RecordReader::U8() {
    return *Take(1);
}

int16_t RecordReader::I16() {
    const uint8_t* p = Take(2);
    // Narrowed to uint16_t before the signed cast, so FE FF reads back as 0xFFFE and then -2.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

int32_t RecordReader::I32() {
    return static_cast<int32_t>(U32());
}

uint32_t RecordReader::U32() {
    const uint8_t* p = Take(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

float RecordReader::F32() {
    return std::bit_cast<float>(U32());
}

double RecordReader::F64() {
    const uint8_t* p = Take(8);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return std::bit_cast<double>(v);
}

GfxVector RecordReader::Vector() {
    GfxVector v;
    v.x = I32();
    v.y = I32();
    v.z = I32();
    return v;
}

void RecordReader::Finish() const {
    if (pos_ != bytes_.size()) std::abort();
}

void RecordReader::Chars(char* text, size_t n) {
    std::memcpy(text, Take(n), n);
    // The last byte becomes zero, so an n-byte field keeps at most n - 1 characters; n of 0 copies
    // nothing.
    if (n > 0) text[n - 1] = '\0';
}
