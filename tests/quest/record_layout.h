// Checks a record's byte image against a table of fields: for each field, a value set in the
// record appears at the table's offset, little-endian, and nowhere else; reading the image back
// gives the value again, except that handles come back as zero and names come back terminated.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the field tables copy values as host bytes");

enum class FieldKind { VALUE, NAME, HANDLE };

template <class R>
struct Field {
    const char* name;
    int offset;
    int size;
    FieldKind kind;
    size_t hostSize;
    std::function<void(R&, const uint8_t*)> set;
    std::function<void(R&, uint8_t*)> get;
};

// ref(r) gives the field of r; its type must have the table's size.
template <class R, class Ref>
Field<R> MakeField(const char* name, int offset, int size, Ref ref, FieldKind kind = FieldKind::VALUE) {
    using T = std::remove_reference_t<decltype(ref(std::declval<R&>()))>;
    if (std::is_array_v<T>) kind = FieldKind::NAME;
    return Field<R>{name,
                    offset,
                    size,
                    kind,
                    sizeof(T),
                    [ref](R& r, const uint8_t* p) { std::memcpy(&ref(r), p, sizeof(T)); },
                    [ref](R& r, uint8_t* p) { std::memcpy(p, &ref(r), sizeof(T)); }};
}

#define FIELD(R, off, size, expr) \
    MakeField<R>(                 \
        #expr, off, size, [](R & r) -> auto& { return r.expr; })
#define HANDLE(R, off, expr) \
    MakeField<R>(            \
        #expr, off, 4, [](R & r) -> auto& { return r.expr; }, FieldKind::HANDLE)

template <class R, size_t N>
void CheckLayout(const std::vector<Field<R>>& fields, void (*encode)(const R&, std::span<uint8_t, N>),
                 void (*decode)(std::span<const uint8_t, N>, R&)) {
    R base{};
    std::array<uint8_t, N> baseBytes{};
    encode(base, baseBytes);
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field<R>& f = fields[i];
        SCOPED_TRACE(f.name);
        ASSERT_EQ(f.hostSize, static_cast<size_t>(f.size)) << "field size";
        ASSERT_LE(f.offset + f.size, static_cast<int>(N));
        std::vector<uint8_t> pattern(f.size);
        for (int k = 0; k < f.size; ++k)
            pattern[k] =
                static_cast<uint8_t>(f.kind == FieldKind::NAME ? 'a' + (i + k) % 26 : i * 7 + k * 13 + 1);
        if (f.kind == FieldKind::NAME) pattern[f.size - 1] = 0;

        R r{};
        f.set(r, pattern.data());
        std::array<uint8_t, N> bytes{};
        encode(r, bytes);
        for (int k = 0; k < static_cast<int>(N); ++k) {
            const bool inside = k >= f.offset && k < f.offset + f.size;
            const uint8_t want = inside ? pattern[k - f.offset] : baseBytes[k];
            ASSERT_EQ(bytes[k], want) << "byte " << k;
        }

        R back{};
        decode(bytes, back);
        std::vector<uint8_t> got(f.size);
        f.get(back, got.data());
        if (f.kind == FieldKind::HANDLE)
            EXPECT_EQ(got, std::vector<uint8_t>(f.size, 0)) << "a handle read from a file is cleared";
        else
            EXPECT_EQ(got, pattern);
    }
}

template <class R>
const Field<R>& FindField(const std::vector<Field<R>>& fields, const char* name) {
    for (const Field<R>& f : fields) {
        if (std::strcmp(f.name, name) == 0) return f;
    }
    ADD_FAILURE() << "no field " << name;
    return fields.front();
}

// A name field read from a file always ends in a terminator, even when the file has none.
template <class R, size_t N>
void CheckNameTerminated(const Field<R>& f, void (*decode)(std::span<const uint8_t, N>, R&)) {
    SCOPED_TRACE(f.name);
    std::array<uint8_t, N> bytes{};
    std::memset(bytes.data() + f.offset, 'x', f.size);
    R r{};
    decode(bytes, r);
    std::vector<uint8_t> got(f.size);
    f.get(r, got.data());
    EXPECT_EQ(got[f.size - 1], 0);
    EXPECT_EQ(got[0], 'x');
}
