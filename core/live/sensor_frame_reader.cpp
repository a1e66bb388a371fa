#include "core/live/sensor_frame_reader.h"

#include <QStringEncoder>

#include "core/util/ondemand_json.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brimla {

const std::size_t SensorFrameReader::PADDING = simdjson::SIMDJSON_PADDING;

namespace {

namespace od = simdjson::ondemand;

// A number as the full reader (QJsonDocument) takes it: every JSON number is a double there,
// an integer through its 64-bit value, any other number rounded to the nearest double, and a
// zero never negative. False for what it refuses (a number beyond a double's range, one that
// is not zero but rounds to zero) and for integers beyond 64 bits, which it rounds itself.
// Each kind is read by its own getter: simdjson's get_number() answers 0 for a number of 20
// or more significant digits.
bool read_number(od::value value, double *out)
{
    od::number_type type;
    if (value.get_number_type().get(type))
        return false;
    switch (type) {
    case od::number_type::signed_integer: {
        std::int64_t n = 0;
        if (value.get_int64().get(n))
            return false;
        *out = double(n);
        return true;
    }
    case od::number_type::unsigned_integer: {
        std::uint64_t n = 0;
        if (value.get_uint64().get(n))
            return false;
        *out = double(n);
        return true;
    }
    case od::number_type::floating_point_number: {
        const std::string_view token = value.raw_json_token();
        double d = 0;
        if (value.get_double().get(d))
            return false;
        if (d == 0) {
            // Zero only when every digit of the mantissa is.
            for (const char c : token) {
                if (c == 'e' || c == 'E')
                    break;
                if (c >= '1' && c <= '9')
                    return false;
            }
            d = 0.0;
        }
        *out = d;
        return true;
    }
    }
    return false;
}

using ondemand_json::plain_text;
using ondemand_json::TextKey;

// A member this reader does not use: its key holds no escape, its value is JSON throughout.
bool unknown_member(od::raw_json_string key, od::value value)
{
    return ondemand_json::unknown_member(key, value, read_number);
}

// One member of a sample that holds a number.
struct NumberMember
{
    enum Kind { Absent, Number, Null } kind = Absent;
    double value = 0;
};

// False for anything but a number or null (the full reader decides those).
bool read_member(od::value value, NumberMember *out)
{
    od::json_type type;
    if (value.type().get(type))
        return false;
    if (type == od::json_type::null) {
        bool null = false;
        if (value.is_null().get(null) || !null)
            return false;
        out->kind = NumberMember::Null;
        return true;
    }
    if (type != od::json_type::number || !read_number(value, &out->value))
        return false;
    out->kind = NumberMember::Number;
    return true;
}

// Powers of ten that are exact doubles.
constexpr double POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads a frame's text as it was received (UTF-16, or ASCII a byte a character), for the
// usual frames only: plain keys and texts (printable ASCII, no escapes), numbers that both
// readers surely take alike. It declines anything else, and the frame is then read from its
// UTF-8 text.
template<typename Char>
class TextScanner
{
public:
    // From `begin` on, inside a text that ends at `end` with a NUL.
    TextScanner(const Char *begin, const Char *end) : m_p(begin), m_end(end) {}

    const Char *position() const { return m_p; }

    void skip_space()
    {
        if (*m_p > u' ') // the text ends with a NUL, so the end is readable
            return;
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    // The character `c` next (after any white space), taken.
    bool take(char16_t c)
    {
        skip_space();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    bool at_end()
    {
        skip_space();
        return m_p == m_end;
    }
    // A text in quotes: its characters (between the quotes) and their count.
    bool text(const Char **begin, std::size_t *size)
    {
        if (!take(u'"'))
            return false;
        const Char *start = m_p;
        while (m_p < m_end && *m_p != u'"') {
            if (char16_t(*m_p) < 0x20 || char16_t(*m_p) >= 0x7f || *m_p == u'\\')
                return false;
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        *begin = start;
        *size = std::size_t(m_p - start);
        ++m_p;
        return true;
    }
    // A key and its colon.
    bool key(const Char **begin, std::size_t *size) { return text(begin, size) && take(u':'); }
    // The key `literal` in quotes (a plain key) and its colon next, taken; nothing taken otherwise.
    template<std::size_t N>
    bool key_is(const char (&literal)[N])
    {
        skip_space();
        if (m_end - m_p < qsizetype(N + 1) || m_p[0] != u'"' || m_p[N] != u'"')
            return false;
        for (std::size_t i = 0; i + 1 < N; ++i)
            if (m_p[1 + i] != char16_t(literal[i]))
                return false;
        m_p += N + 1;
        return take(u':');
    }
    // The text `expected` (plain: no escapes, printable ASCII) in quotes next, taken.
    bool text_is(const QString &expected)
    {
        skip_space();
        const std::size_t n = std::size_t(expected.size());
        if (n == 0 || std::size_t(m_end - m_p) < n + 2 || m_p[0] != u'"' || m_p[n + 1] != u'"'
            || std::memcmp(m_p + 1, expected.constData(), n * sizeof(char16_t)) != 0)
            return false;
        m_p += n + 2;
        return true;
    }
    bool is_null()
    {
        skip_space();
        if (m_end - m_p >= 4 && m_p[0] == u'n' && m_p[1] == u'u' && m_p[2] == u'l' && m_p[3] == u'l') {
            m_p += 4;
            return true;
        }
        return false;
    }
    bool next_is_number()
    {
        skip_space();
        return m_p < m_end && (*m_p == u'-' || (*m_p >= u'0' && *m_p <= u'9'));
    }
    // A JSON number: an integer of at most 18 digits through its 64-bit value, any other
    // number correctly rounded, a zero never negative. Declines numbers near or beyond a
    // double's range (an exponent of 300 or more either way), subnormal results and long texts.
    bool number(double *out, bool integer_only = false, std::int64_t *integer = nullptr)
    {
        skip_space();
        const Char *start = m_p;
        const auto digit = [this] { return unsigned(*m_p - u'0') <= 9; }; // the NUL at the end is none
        const bool negative = *m_p == u'-';
        if (negative)
            ++m_p;
        if (!digit())
            return false;
        // The digits as one integer while they fit (at most 19 significant), and the places
        // after the point.
        std::uint64_t digits = 0;
        int significant = 0;
        bool nonzero_digit = false;
        std::size_t int_digits = 0;
        if (*m_p == u'0') {
            ++m_p;
            int_digits = 1;
        } else {
            while (digit()) {
                digits = digits * 10 + std::uint64_t(*m_p - u'0');
                ++significant;
                ++int_digits;
                ++m_p;
            }
            nonzero_digit = true;
        }
        bool is_integer = true;
        int places = 0;
        if (*m_p == u'.') {
            is_integer = false;
            ++m_p;
            if (!digit())
                return false;
            while (digit()) {
                const unsigned d = unsigned(*m_p - u'0');
                nonzero_digit |= d != 0;
                if (significant > 0 || d != 0)
                    ++significant;
                digits = digits * 10 + d;
                ++places;
                ++m_p;
            }
        }
        bool has_exponent = false;
        if (*m_p == u'e' || *m_p == u'E') {
            is_integer = false;
            has_exponent = true;
            ++m_p;
            if (*m_p == u'+' || *m_p == u'-')
                ++m_p;
            if (!digit())
                return false;
            int exponent = 0;
            while (digit()) {
                exponent = std::min(exponent * 10 + (*m_p - u'0'), 100000);
                ++m_p;
            }
            if (exponent >= 300)
                return false;
        }
        if (is_integer) {
            if (int_digits > 18)
                return false;
            const std::int64_t value = negative ? -std::int64_t(digits) : std::int64_t(digits);
            if (integer)
                *integer = value;
            *out = double(value); // 0 for "-0"
            return true;
        }
        if (integer_only)
            return false;
        // A decimal whose digits make at most 2^53 with at most 22 places: the digits and the
        // power of ten are exact doubles, so one division rounds correctly.
        if (!has_exponent && significant <= 19 && places <= 22 && digits <= (std::uint64_t(1) << 53)) {
            const double value = double(digits) / POWERS[places];
            *out = value == 0 ? 0.0 : negative ? -value : value;
            return true;
        }
        // Any other: correctly rounded from its text.
        char buffer[64];
        const std::size_t n = std::size_t(m_p - start);
        if (n > sizeof buffer)
            return false;
        for (std::size_t i = 0; i < n; ++i)
            buffer[i] = char(start[i]);
        double d = 0;
        const auto [end, error] = std::from_chars(buffer, buffer + n, d);
        if (error != std::errc() || end != buffer + n || !std::isfinite(d))
            return false;
        if (d == 0) {
            if (nonzero_digit)
                return false;
            d = 0.0;
        } else if (std::fpclassify(d) == FP_SUBNORMAL) {
            return false;
        }
        *out = d;
        return true;
    }

private:
    const Char *m_p;
    const Char *m_end;
};

using Utf16Scanner = TextScanner<char16_t>;

template<std::size_t N>
bool same_text(const char16_t *begin, std::size_t size, const char (&literal)[N])
{
    if (size != N - 1)
        return false;
    for (std::size_t i = 0; i < size; ++i)
        if (begin[i] != char16_t(literal[i]))
            return false;
    return true;
}

// Whether `n` characters at `a` and at `b` are the same, compared a word at a time.
template<typename Char>
[[gnu::always_inline]] inline bool same_chars(const Char *a, const Char *b, std::size_t n)
{
    if (n * sizeof(Char) < 8) {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    const char *x = reinterpret_cast<const char *>(a);
    const char *y = reinterpret_cast<const char *>(b);
    const std::size_t bytes = n * sizeof(Char);
    std::uint64_t differ = 0;
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        std::uint64_t wx[2], wy[2];
        std::memcpy(wx, x + i, 16);
        std::memcpy(wy, y + i, 16);
        differ |= (wx[0] ^ wy[0]) | (wx[1] ^ wy[1]);
    }
    if (i + 8 <= bytes) {
        std::uint64_t wx, wy;
        std::memcpy(&wx, x + i, 8);
        std::memcpy(&wy, y + i, 8);
        differ |= wx ^ wy;
    }
    // The last word, overlapping what was compared already.
    std::uint64_t wx, wy;
    std::memcpy(&wx, x + bytes - 8, 8);
    std::memcpy(&wy, y + bytes - 8, 8);
    return (differ | (wx ^ wy)) == 0;
}

// The digits at `q` appended to `digits`, two at a time (a NUL ends the text, so the
// character after a digit may be read); answers where they end.
template<typename Char>
[[gnu::always_inline]] inline const Char *take_digits(const Char *q, std::uint64_t &digits)
{
    for (;;) {
        const unsigned first = unsigned(q[0] - u'0');
        if (first > 9)
            return q;
        const unsigned second = unsigned(q[1] - u'0');
        if (second > 9) {
            digits = digits * 10 + first;
            return q + 1;
        }
        digits = digits * 100 + (first * 10 + second);
        q += 2;
    }
}

// The usual numbers of a sensor frame (at most 18 digits, no exponent), read at `p` in a
// NUL-terminated text exactly as Utf16Scanner::number reads them; false, with `p` left
// where it was, for any other (Utf16Scanner::number decides those).
template<typename Char>
[[gnu::always_inline]] inline bool usual_number(const Char *&p, double *out)
{
    const Char *q = p;
    const bool negative = *q == u'-';
    q += negative;
    std::uint64_t digits = unsigned(*q - u'0');
    if (digits > 9)
        return false;
    ++q;
    const Char *int_begin = q - 1;
    if (digits != 0)
        q = take_digits(q, digits);
    std::size_t count = std::size_t(q - int_begin);
    if (*q == u'.') {
        ++q;
        const Char *fraction = q;
        q = take_digits(q, digits);
        const std::size_t places = std::size_t(q - fraction);
        count += places;
        if (places == 0 || count > 18 || *q == u'e' || *q == u'E' || digits > (std::uint64_t(1) << 53))
            return false;
        const double value = double(digits) / POWERS[places];
        *out = value == 0 ? 0.0 : negative ? -value : value;
    } else {
        if (count > 18 || *q == u'e' || *q == u'E')
            return false;
        *out = double(negative ? -std::int64_t(digits) : std::int64_t(digits));
    }
    p = q;
    return true;
}

} // namespace

class SensorFrameReader::Impl
{
public:
    // `size` bytes of UTF-8 at `text`, `readable` bytes readable from there on.
    bool read_sensor_frame(const char *text, std::size_t size, std::size_t readable, SensorData::Data &out)
    {
        if (readable < size + simdjson::SIMDJSON_PADDING)
            return false;
        // The usual frame (ASCII throughout) as the last frame read with other numbers when a
        // NUL ends it (numbers are read up to the first byte that is no digit), else in full
        // from its characters (and then kept as the form of the next ones); the rest with
        // simdjson.
        if (text[size] != '\0' || !read_as_last_form(text, size, out)) {
            m_places.clear();
            m_form_possible = true;
            if (!widen_ascii(text, size) || !read_utf16(m_wide.data(), size, out)) {
                if (!read_in_place(text, size, readable, out))
                    return false;
            } else {
                keep_form(m_wide.data(), size, out);
            }
        }
        // The text stays where it lies; a copy of the data takes its own.
        out.frame_at16 = nullptr;
        out.frame_size16 = 0;
        out.frame_at = text;
        out.frame_size = size;
        return true;
    }

    // The same with simdjson On-Demand only.
    bool read_in_place(const char *text, std::size_t size, std::size_t readable, SensorData::Data &out)
    {
        od::document document;
        if (readable < size + simdjson::SIMDJSON_PADDING || m_parser.iterate(text, size, readable).get(document))
            return false;
        od::object frame;
        if (document.get_object().get(frame))
            return false;
        // A key given twice counts with its last value, as the full reader (QJsonDocument)
        // takes it: the samples of a frame do not depend on which reader handles it.
        bool sensor_address = false, has_body = false;
        for (auto member : frame) {
            if (member.error())
                return false;
            od::field field = member.value_unsafe();
            // Known keys are matched as written; any other key must be free of escapes (one
            // might spell a known key), else the full reader decides.
            const od::raw_json_string key = field.key();
            od::value value = field.value();
            if (key == "address") {
                std::string_view address;
                if (value.get_string().get(address))
                    return false;
                sensor_address = address.substr(0, 10) == "sensorData";
            } else if (key == "body") {
                if (!read_body(value, out))
                    return false;
                has_body = true;
            } else if (!unknown_member(key, value)) {
                return false;
            }
        }
        // Nothing may follow the frame's object.
        if (!sensor_address || !has_body || document.current_location().error() != simdjson::OUT_OF_BOUNDS)
            return false;
        // The text stays where it lies; a copy of the data takes its own.
        out.frame_at = text;
        out.frame_size = size;
        return true;
    }

    // `size` characters at `text`, followed by a NUL.
    bool read_sensor_frame(const char16_t *text, std::size_t size, SensorData::Data &out)
    {
        // The usual frame, read as it was received: first as the last frame read that way
        // with other numbers, else in full (and then kept as the form of the next ones); the
        // rest from its UTF-8 text.
        if (!read_as_last_form(text, size, out)) {
            m_places.clear();
            m_form_possible = true;
            if (read_utf16(text, size, out)) {
                keep_form(text, size, out);
            } else {
                const QStringView view(text, qsizetype(size));
                const std::size_t needed =
                    std::size_t(m_encoder.requiredSpace(view.size())) + simdjson::SIMDJSON_PADDING;
                if (m_buffer.size() < needed)
                    m_buffer.resize(needed);
                char *end = m_encoder.appendToBuffer(m_buffer.data(), view);
                if (m_encoder.hasError()) {
                    m_encoder.resetState();
                    return false;
                }
                const std::size_t bytes = std::size_t(end - m_buffer.data());
                if (!read_in_place(m_buffer.data(), bytes, m_buffer.size(), out))
                    return false;
            }
        }
        // The buffer is the next frame's: the data refers to the text as received.
        out.frame_at = nullptr;
        out.frame_size = 0;
        out.frame_at16 = text;
        out.frame_size16 = size;
        return true;
    }

private:
    // What a number in a sample's member makes of the sample.
    enum class Target : std::uint8_t { None, Value, Latitude, Longitude };

    // A number read from a frame's text: where it stands and what it makes.
    struct NumberPlace
    {
        const char16_t *begin, *end;
        std::uint32_t sample;
        Target target;
    };

    // A frame read in full, as the form of the frames that follow: its text without the
    // numbers of its samples, and what each number makes. A frame that is this text with
    // other numbers (read as the full reading reads them) in those places has the same
    // members, names and id, so reading it this way gives what the full reading gives.
    struct Form
    {
        bool valid = false;
        std::u16string text;  // the frame's text without those numbers
        std::string ascii;    // the same a byte a character, when it is ASCII throughout
        bool is_ascii = false;
        struct Number
        {
            std::uint32_t text_end; // the text before this number ends here
            std::uint32_t sample;
            Target target;
        };
        std::vector<Number> numbers;
        std::vector<QString> names;          // of the samples, in order
        std::vector<std::uint32_t> empties;  // samples without a value
        QVariant eventdevice_id;
    };

    // Keeps the frame just read in full as the form of the next ones, when it has one: no
    // member of a sample given twice.
    void keep_form(const char16_t *text, std::size_t size, const SensorData::Data &out)
    {
        if (!m_form_possible)
            return;
        const char16_t *begin = text;
        const char16_t *end = text + size;
        m_form.text.clear();
        m_form.numbers.clear();
        const char16_t *from = begin;
        for (const NumberPlace &place : m_places) {
            m_form.text.append(from, place.begin);
            m_form.numbers.push_back({std::uint32_t(m_form.text.size()), place.sample, place.target});
            from = place.end;
        }
        m_form.text.append(from, end);
        m_form.is_ascii = std::all_of(m_form.text.begin(), m_form.text.end(), [](char16_t c) { return c < 0x80; });
        m_form.ascii.assign(m_form.is_ascii ? m_form.text.size() : 0, '\0');
        if (m_form.is_ascii)
            std::copy(m_form.text.begin(), m_form.text.end(), m_form.ascii.begin());
        m_form.names.resize(out.values.size());
        m_form.empties.clear();
        for (std::size_t i = 0; i < out.values.size(); ++i) {
            m_form.names[i] = out.values[i].name;
            if (out.values[i].value.is_empty())
                m_form.empties.push_back(std::uint32_t(i));
        }
        m_form.eventdevice_id = out.eventdevice_id;
        m_form.valid = true;
    }

    // `size` ASCII characters at `text` into m_wide (a NUL after them); false for any other.
    bool widen_ascii(const char *text, std::size_t size)
    {
        m_wide.resize(size + 1);
        unsigned char high = 0;
        for (std::size_t i = 0; i < size; ++i) {
            high |= static_cast<unsigned char>(text[i]);
            m_wide[i] = char16_t(static_cast<unsigned char>(text[i]));
        }
        m_wide[size] = u'\0';
        return high < 0x80;
    }

    // The frame as the kept form with other numbers; false (with `out` to be read again)
    // for anything else. The text ends with a NUL.
    template<typename Char>
    bool read_as_last_form(const Char *text, std::size_t size, SensorData::Data &out)
    {
        constexpr bool bytes = sizeof(Char) == 1;
        if (!m_form.valid || (bytes && !m_form.is_ascii))
            return false;
        const Char *p = text;
        const Char *const end = text + size;
        const Char *const form = [this] {
            if constexpr (bytes)
                return m_form.ascii.data();
            else
                return m_form.text.data();
        }();
        std::vector<LiveSample> &samples = out.values;
        const std::size_t count = m_form.names.size();
        if (samples.size() != count)
            samples.resize(count);
        LiveSample *const sample = samples.data();
        const QString *const names = m_form.names.data();
        for (std::size_t i = 0; i < count; ++i)
            if (sample[i].name.constData() != names[i].constData() || sample[i].name.size() != names[i].size())
                sample[i].name = names[i];
        for (const std::uint32_t i : m_form.empties)
            sample[i].value = ChannelValue::empty_value();
        std::size_t at = 0;
        for (const Form::Number &number : m_form.numbers) {
            const std::size_t n = number.text_end - at;
            if (std::size_t(end - p) < n || !same_chars(p, form + at, n))
                return false;
            p += n;
            at = number.text_end;
            double d = 0;
            if (!usual_number(p, &d)) {
                TextScanner<Char> scan(p, end);
                if (!scan.number(&d))
                    return false;
                p = scan.position();
            }
            ChannelValue &value = sample[number.sample].value;
            switch (number.target) {
            case Target::Value: value = ChannelValue(d); break;
            case Target::Latitude: value.value = d; break;
            case Target::Longitude: value.longitude = d; break;
            case Target::None: break;
            }
        }
        const std::size_t n = m_form.text.size() - at;
        if (std::size_t(end - p) != n || !same_chars(p, form + at, n))
            return false;
        out.eventdevice_id = m_form.eventdevice_id;
        out.has_values = true;
        return true;
    }

    // The frame from its UTF-16 text (Utf16Scanner): false for anything but the usual form.
    bool read_utf16(const char16_t *text, std::size_t size, SensorData::Data &out)
    {
        Utf16Scanner scan(text, text + size);
        if (!scan.take(u'{'))
            return false;
        bool sensor_address = false, has_body = false;
        do {
            const char16_t *key;
            std::size_t key_size;
            if (!scan.key(&key, &key_size))
                return false;
            const char16_t *value;
            std::size_t value_size;
            if (same_text(key, key_size, "address")) {
                if (!scan.text(&value, &value_size))
                    return false;
                sensor_address = value_size >= 10 && same_text(value, 10, "sensorData");
            } else if (same_text(key, key_size, "type")) {
                if (!scan.text(&value, &value_size))
                    return false;
            } else if (same_text(key, key_size, "body") && !has_body) {
                if (!read_body_utf16(scan, out))
                    return false;
                has_body = true;
            } else {
                return false;
            }
        } while (scan.take(u','));
        if (!scan.take(u'}') || !scan.at_end() || !sensor_address || !has_body)
            return false;
        return true;
    }

    bool read_body_utf16(Utf16Scanner &scan, SensorData::Data &out)
    {
        if (!scan.take(u'{'))
            return false;
        out.eventdevice_id.clear();
        bool has_values = false;
        std::size_t count = 0;
        do {
            const char16_t *key;
            std::size_t key_size;
            if (!scan.key(&key, &key_size))
                return false;
            if (same_text(key, key_size, "values") && !has_values) {
                if (!scan.take(u'['))
                    return false;
                if (!scan.take(u']')) {
                    do {
                        if (!read_sample_utf16(scan, out.values, count))
                            return false;
                        ++count;
                    } while (scan.take(u','));
                    if (!scan.take(u']'))
                        return false;
                }
                has_values = true;
            } else if (same_text(key, key_size, "eventDeviceId")) {
                const char16_t *id;
                std::size_t id_size;
                double d = 0;
                std::int64_t n = 0;
                if (scan.next_is_number()) {
                    if (!scan.number(&d, true, &n))
                        return false;
                    out.eventdevice_id = qint64(n);
                } else if (scan.text(&id, &id_size)) {
                    out.eventdevice_id = QString::fromUtf16(id, qsizetype(id_size));
                } else {
                    return false;
                }
            } else {
                return false;
            }
        } while (scan.take(u','));
        if (!scan.take(u'}') || !has_values)
            return false;
        out.values.resize(count);
        out.has_values = true;
        return true;
    }

    // A number or null; a number's place in the text is noted as `target` of sample `index`
    // (the target of its sample's value is settled when the sample has been read).
    bool read_member_utf16(Utf16Scanner &scan, NumberMember *out, std::size_t index, Target target)
    {
        if (out->kind != NumberMember::Absent)
            m_form_possible = false; // a member given twice
        if (scan.is_null()) {
            out->kind = NumberMember::Null;
            return true;
        }
        const char16_t *begin = scan.position();
        if (!scan.number(&out->value))
            return false;
        out->kind = NumberMember::Number;
        m_places.push_back({begin, scan.position(), std::uint32_t(index), target});
        return true;
    }

    bool read_sample_utf16(Utf16Scanner &scan, std::vector<LiveSample> &samples, std::size_t index)
    {
        if (!scan.take(u'{'))
            return false;
        const char16_t *name = nullptr;
        std::size_t name_size = 0;
        bool same_name = false; // the name last read at this place
        NumberMember number, latitude, longitude;
        do {
            if (scan.key_is("name")) {
                same_name = index < samples.size() && scan.text_is(samples[index].name);
                if (same_name) {
                    name = reinterpret_cast<const char16_t *>(samples[index].name.utf16());
                    name_size = std::size_t(samples[index].name.size());
                } else if (!scan.text(&name, &name_size)) {
                    return false;
                }
            } else if (scan.key_is("value")) {
                if (!read_member_utf16(scan, &number, index, Target::Value))
                    return false;
            } else if (scan.key_is("latitude")) {
                if (!read_member_utf16(scan, &latitude, index, Target::Latitude))
                    return false;
            } else if (scan.key_is("longitude")) {
                if (!read_member_utf16(scan, &longitude, index, Target::Longitude))
                    return false;
            } else {
                return false;
            }
        } while (scan.take(u','));
        if (!scan.take(u'}') || !name)
            return false;
        ChannelValue sample_value;
        // Which of the sample's numbers make its value: the others are read, not used.
        const bool position = same_text(name, name_size, "Position");
        for (std::size_t i = m_places.size(); i > 0 && m_places[i - 1].sample == index; --i) {
            Target &target = m_places[i - 1].target;
            if (position ? target == Target::Value : target != Target::Value)
                target = Target::None;
        }
        if (position) {
            if (latitude.kind != NumberMember::Number || longitude.kind != NumberMember::Number)
                return false;
            sample_value = ChannelValue(latitude.value, longitude.value);
        } else if (number.kind == NumberMember::Number) {
            sample_value = ChannelValue(number.value);
        } else {
            sample_value = ChannelValue::empty_value(); // no value, or null
        }
        if (index == samples.size())
            samples.emplace_back();
        LiveSample &slot = samples[index];
        // The same name as last time in this slot (the usual case): nothing to look up.
        if (!same_name) {
            m_narrow.resize(name_size);
            for (std::size_t i = 0; i < name_size; ++i)
                m_narrow[i] = char(name[i]);
            TextKey key;
            for (std::size_t i = 0; i < std::min<std::size_t>(name_size, 16); ++i)
                key.words[i / 8] |= std::uint64_t(static_cast<unsigned char>(m_narrow[i])) << (8 * (i % 8));
            key.size = name_size;
            const QString &shared_name = channel_name(m_narrow, key, index);
            if (slot.name.constData() != shared_name.constData() || slot.name.size() != shared_name.size())
                slot.name = shared_name;
        }
        slot.value = sample_value;
        return true;
    }

    // The body of a sensor-data frame into `out` (its samples reuse the slots there).
    bool read_body(od::value value, SensorData::Data &out)
    {
        od::object body;
        if (value.get_object().get(body))
            return false;
        out.eventdevice_id.clear();
        bool has_values = false;
        std::size_t count = 0;
        for (auto member : body) {
            if (member.error())
                return false;
            od::field field = member.value_unsafe();
            // Known keys are matched as written; any other key must be free of escapes (one
            // might spell a known key), else the full reader decides.
            const od::raw_json_string key = field.key();
            od::value item = field.value();
            if (key == "values") {
                od::array values;
                if (item.get_array().get(values))
                    return false;
                count = 0;
                for (auto element : values) {
                    if (element.error() || !read_sample(element.value_unsafe(), out.values, count))
                        return false;
                    ++count;
                }
                has_values = true;
            } else if (key == "eventDeviceId") {
                if (!read_id(item, &out.eventdevice_id))
                    return false;
            } else if (!unknown_member(key, item)) {
                return false;
            }
        }
        if (!has_values)
            return false;
        out.values.resize(count);
        out.has_values = true;
        return true;
    }

    // An id as the full reader's QJsonValue::toVariant gives it: a whole number inside the
    // range of qint64 as that, any other number as a double, a text as it stands.
    static bool read_id(od::value value, QVariant *out)
    {
        od::json_type type;
        if (value.type().get(type))
            return false;
        if (type == od::json_type::string) {
            std::string_view text;
            if (value.get_string().get(text))
                return false;
            *out = QString::fromUtf8(text.data(), qsizetype(text.size()));
            return true;
        }
        od::number_type number_type;
        if (type != od::json_type::number || value.get_number_type().get(number_type))
            return false;
        if (number_type == od::number_type::signed_integer) {
            std::int64_t n = 0;
            if (value.get_int64().get(n))
                return false;
            *out = qint64(n);
            return true;
        }
        double d = 0;
        if (!read_number(value, &d))
            return false;
        *out = d;
        return true;
    }

    // One element of "values" into slot `index` of `samples`.
    bool read_sample(od::value value, std::vector<LiveSample> &samples, std::size_t index)
    {
        od::object sample;
        if (value.get_object().get(sample))
            return false;
        std::string_view name;
        TextKey name_key;
        bool has_name = false;
        NumberMember number, latitude, longitude;
        for (auto member : sample) {
            if (member.error())
                return false;
            od::field field = member.value_unsafe();
            // Known keys are matched as written; any other key must be free of escapes (one
            // might spell a known key), else the full reader decides.
            const od::raw_json_string key = field.key();
            od::value item = field.value();
            if (key == "name") {
                od::raw_json_string raw;
                if (item.get_raw_json_string().get(raw) || !plain_text(raw, &name, &name_key))
                    return false;
                has_name = true;
            } else if (key == "value") {
                if (!read_member(item, &number))
                    return false;
            } else if (key == "latitude") {
                if (!read_member(item, &latitude))
                    return false;
            } else if (key == "longitude") {
                if (!read_member(item, &longitude))
                    return false;
            } else if (!unknown_member(key, item)) {
                return false;
            }
        }
        if (!has_name)
            return false;
        ChannelValue sample_value;
        if (name == "Position") {
            if (latitude.kind != NumberMember::Number || longitude.kind != NumberMember::Number)
                return false;
            sample_value = ChannelValue(latitude.value, longitude.value);
        } else if (number.kind == NumberMember::Number) {
            sample_value = ChannelValue(number.value);
        } else {
            sample_value = ChannelValue::empty_value(); // no value, or null
        }
        if (index == samples.size())
            samples.emplace_back();
        LiveSample &slot = samples[index];
        const QString &shared_name = channel_name(name, name_key, index);
        // The same shared text as last time in this slot: nothing to copy.
        if (slot.name.constData() != shared_name.constData() || slot.name.size() != shared_name.size())
            slot.name = shared_name;
        slot.value = sample_value;
        return true;
    }

    // The channel name as shared text: the same names come in the same places frame after
    // frame, so the name last seen at a place is compared first, by its key.
    const QString &channel_name(std::string_view name, const TextKey &key, std::size_t position)
    {
        if (position < m_names.size()) {
            const Place &place = m_names[position];
            if (place.key == key && (key.size <= 16 || *place.text == name))
                return place.name;
        }
        auto it = m_known.find(std::string(name));
        if (it == m_known.end())
            it = m_known.emplace(std::string(name), QString::fromUtf8(name.data(), qsizetype(name.size()))).first;
        if (position >= m_names.size())
            m_names.resize(position + 1);
        m_names[position] = {key, &it->first, it->second};
        return m_names[position].name;
    }

    od::parser m_parser;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    std::vector<char> m_buffer;
    std::string m_narrow; // a name read from UTF-16 text
    std::u16string m_wide; // an ASCII frame as UTF-16, read in full
    std::vector<NumberPlace> m_places; // the numbers of the frame being read in full
    bool m_form_possible = false;      // that frame can be the next frames' form
    Form m_form;
    // The name last seen at each place of "values", and every name seen.
    struct Place
    {
        TextKey key;
        const std::string *text = nullptr; // in m_known
        QString name;
    };
    std::vector<Place> m_names;
    std::unordered_map<std::string, QString> m_known;
};

SensorFrameReader::SensorFrameReader() : d(std::make_unique<Impl>()) {}

SensorFrameReader::~SensorFrameReader() = default;

bool SensorFrameReader::read_sensor_frame(const char *text, std::size_t size, std::size_t readable, SensorData *out)
{
    return d->read_sensor_frame(text, size, readable, out->reuse());
}

bool SensorFrameReader::read_sensor_frame(const QString &text, SensorData *out)
{
    SensorData::Data &data = out->reuse();
    if (!d->read_sensor_frame(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()), data))
        return false;
    // The text as received, shared, not copied.
    data.frame_at16 = nullptr;
    data.frame_size16 = 0;
    data.frame_text = text;
    return true;
}

bool SensorFrameReader::read_sensor_frame(const char16_t *text, std::size_t size, SensorData *out)
{
    return d->read_sensor_frame(text, size, out->reuse());
}

} // namespace brimla
