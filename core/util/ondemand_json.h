#pragma once

// Helpers of the readers that take JSON in place with simdjson On-Demand and hand anything
// unusual to a full reader: On-Demand does not look inside what it is not asked for, so
// whatever such a reader does not use is read here anyway, and only JSON throughout is taken.

#include <simdjson.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace brimla::ondemand_json {

namespace od = simdjson::ondemand;

// Values nested deeper than this are left to the full reader.
constexpr int MAX_SKIP_DEPTH = 32;

// Reads a value the reader does not use; false for anything that is not JSON throughout.
// `number` (od::value, double *) decides which numbers the reader takes.
template<typename ReadNumber>
bool skip_checked(od::value value, int depth, ReadNumber number)
{
    od::json_type type;
    if (value.type().get(type))
        return false;
    switch (type) {
    case od::json_type::array: {
        od::array array;
        if (depth >= MAX_SKIP_DEPTH || value.get_array().get(array))
            return false;
        for (auto element : array) {
            if (element.error() || !skip_checked(element.value_unsafe(), depth + 1, number))
                return false;
        }
        return true;
    }
    case od::json_type::object: {
        od::object object;
        if (depth >= MAX_SKIP_DEPTH || value.get_object().get(object))
            return false;
        for (auto member : object) {
            if (member.error())
                return false;
            od::field field = member.value_unsafe();
            std::string_view key;
            if (field.unescaped_key().get(key) || !skip_checked(field.value(), depth + 1, number))
                return false;
        }
        return true;
    }
    case od::json_type::number: {
        double d = 0;
        return number(value, &d);
    }
    case od::json_type::string: {
        std::string_view text;
        return !value.get_string().get(text);
    }
    case od::json_type::boolean: {
        bool b = false;
        return !value.get_bool().get(b);
    }
    case od::json_type::null: {
        bool null = false;
        return !value.is_null().get(null) && null;
    }
    }
    return false;
}

// A text's first 16 bytes as two words (bytes past its end zero) and its size: two texts of
// at most 16 bytes with equal keys are equal.
struct TextKey
{
    std::uint64_t words[2] = {0, 0};
    std::size_t size = 0;

    bool operator==(const TextKey &other) const = default;
};

// The bytes of `word` equal to `c`: the lowest set bit marks the first of them exactly (bits
// above it may be set for bytes that are not).
constexpr std::uint64_t bytes_equal(std::uint64_t word, char c)
{
    const std::uint64_t x = word ^ (0x0101010101010101ULL * static_cast<unsigned char>(c));
    return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
}

// The place (0 to 7) of the first quote or backslash in the eight bytes of `word`, 8 for
// neither; `*escape` tells whether it is a backslash.
[[gnu::always_inline]] inline int first_quote_or_escape(std::uint64_t word, bool *escape)
{
    const std::uint64_t quote = bytes_equal(word, '"');
    const std::uint64_t backslash = bytes_equal(word, '\\');
    if (!(quote | backslash))
        return 8;
    const int first = std::countr_zero(quote | backslash) / 8;
    *escape = (backslash >> (8 * first)) & 0x80;
    return first;
}

// The text of a JSON string as it stands between its quotes, read where it lies a word at a
// time, and its key; false when it holds an escape (the full reader reads it then). The
// document's padding makes a word readable from any place before the text's end.
[[gnu::always_inline]] inline bool plain_text(od::raw_json_string raw, std::string_view *out, TextKey *key)
{
    static_assert(std::endian::native == std::endian::little);
    const char *begin = raw.raw();
    bool escape = false;
    for (int w = 0; w < 2; ++w) {
        std::uint64_t word = 0;
        std::memcpy(&word, begin + 8 * w, sizeof word);
        if (const int first = first_quote_or_escape(word, &escape); first < 8) {
            if (escape)
                return false;
            key->words[w] = first == 0 ? 0 : word & (~std::uint64_t(0) >> (64 - 8 * first));
            if (w == 0)
                key->words[1] = 0;
            key->size = std::size_t(8 * w + first);
            *out = std::string_view(begin, key->size);
            return true;
        }
        key->words[w] = word;
    }
    // A longer text a word at a time on: it ends inside the document, which the padding
    // follows, so a word read from any place before its end is readable.
    for (const char *at = begin + 16;; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        if (const int first = first_quote_or_escape(word, &escape); first < 8) {
            if (escape)
                return false;
            key->size = std::size_t(at - begin) + std::size_t(first);
            *out = std::string_view(begin, key->size);
            return true;
        }
    }
}

// A member the reader does not use: its key holds no escape (it might spell a used one), its
// value is JSON throughout.
template<typename ReadNumber>
bool unknown_member(od::raw_json_string key, od::value value, ReadNumber number)
{
    std::string_view text;
    TextKey text_key;
    return plain_text(key, &text, &text_key) && skip_checked(value, 0, number);
}

} // namespace brimla::ondemand_json
