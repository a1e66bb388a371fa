#include "core/lapdata/lap_stream_parser.h"

#include "core/util/logger.h"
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

namespace brimla {

namespace {

namespace dom = simdjson::dom;
namespace od = simdjson::ondemand;

bool is_blank(const char *begin, const char *end)
{
    for (const char *p = begin; p != end; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\v' && *p != '\f')
            return false;
    return true;
}

[[noreturn]] void fail(qsizetype line, const QString &what)
{
    throw LapStreamError(format("LapData: line {} of the lap stream: {}", line + 1, what).toStdString());
}

bool number_of(dom::element e, double *out)
{
    switch (e.type()) {
    case dom::element_type::DOUBLE: *out = e.get_double().value_unsafe(); return true;
    case dom::element_type::INT64: *out = double(e.get_int64().value_unsafe()); return true;
    case dom::element_type::UINT64: *out = double(e.get_uint64().value_unsafe()); return true;
    default: return false;
    }
}

// A text sample holding a number, as that number; any other text as the empty sample.
ChannelValue text_value(std::string_view s)
{
    bool ok = false;
    const double d = QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed().toDouble(&ok);
    return ok ? ChannelValue(d) : ChannelValue::empty_value();
}

ChannelValue sample_value(dom::element e)
{
    double number = 0;
    if (number_of(e, &number))
        return ChannelValue(number);
    switch (e.type()) {
    case dom::element_type::BOOL: return ChannelValue(e.get_bool().value_unsafe() ? 1.0 : 0.0);
    case dom::element_type::STRING: return text_value(e.get_string().value_unsafe());
    default: return ChannelValue::empty_value();
    }
}

// An integer at zero or beyond 2^63 read again from its text `token`, as the document reader
// takes it: through its 64-bit value (so "-0" is 0), refused beyond 64 bits. Any other number
// is kept as On-Demand read it (correctly rounded).
bool integer_as_document_reader(std::string_view token, double *d)
{
    std::size_t n = 0;
    while (n < token.size() && (token[n] == '-' || (token[n] >= '0' && token[n] <= '9')))
        ++n;
    if (n < token.size() && (token[n] == '.' || token[n] == 'e' || token[n] == 'E'))
        return true; // not an integer
    if (*d == 0) {
        *d = 0.0;
        return true;
    }
    const char *begin = token.data();
    if (token[0] == '-') {
        std::int64_t i = 0;
        const auto [end, error] = std::from_chars(begin, begin + n, i);
        *d = double(i);
        return error == std::errc() && end == begin + n;
    }
    std::uint64_t u = 0;
    const auto [end, error] = std::from_chars(begin, begin + n, u);
    *d = double(u);
    return error == std::errc() && end == begin + n;
}

// A number On-Demand read as `*d`, made what the document reader makes of it.
[[gnu::always_inline]] inline bool as_document_reader(od::value &value, double *d)
{
    if (*d == 0 || std::fabs(*d) >= 9223372036854775808.0) [[unlikely]]
        return integer_as_document_reader(value.raw_json_token(), d);
    return true;
}

// A number as the document reader takes it; false for what is not a number.
[[gnu::always_inline]] inline bool od_number(od::value value, double *out)
{
    return !value.get_double().get(*out) && as_document_reader(value, out);
}

// A sample's "value" as sample_value takes it; false for what is not JSON throughout.
[[gnu::always_inline]] inline bool od_sample_value(od::value value, ChannelValue *out)
{
    double d = 0;
    const simdjson::error_code error = value.get_double().get(d);
    if (!error) [[likely]] {
        if (!as_document_reader(value, &d))
            return false;
        *out = ChannelValue(d);
        return true;
    }
    if (error != simdjson::INCORRECT_TYPE)
        return false;
    od::json_type type;
    if (value.type().get(type))
        return false;
    switch (type) {
    case od::json_type::boolean: {
        bool b = false;
        if (value.get_bool().get(b))
            return false;
        *out = ChannelValue(b ? 1.0 : 0.0);
        return true;
    }
    case od::json_type::string: {
        std::string_view text;
        if (value.get_string().get(text))
            return false;
        *out = text_value(text);
        return true;
    }
    case od::json_type::number:
        return false; // a number get_double refused
    default:
        *out = ChannelValue::empty_value();
        return ondemand_json::skip_checked(value, 0, od_number);
    }
}

// A coordinate of a "Position" sample: `*number` tells whether it is a number (a sample of
// another channel may hold anything there).
[[gnu::always_inline]] inline bool od_coordinate(od::value value, double *out, bool *number)
{
    od::json_type type;
    if (value.type().get(type))
        return false;
    *number = type == od::json_type::number;
    return *number ? od_number(value, out) : ondemand_json::skip_checked(value, 0, od_number);
}

// What is wrong with a line, for its error.
enum class LineFault { None, NotObject, NoValues, ValuesNotList, SampleNotObject, NoName, PositionWithoutCoordinates };

QString fault_text(LineFault fault)
{
    switch (fault) {
    case LineFault::None: break;
    case LineFault::NotObject: return QStringLiteral("not a JSON object");
    case LineFault::NoValues: return QStringLiteral("no \"values\"");
    case LineFault::ValuesNotList: return QStringLiteral("\"values\" is not a list");
    case LineFault::SampleNotObject: return QStringLiteral("a sample is not an object");
    case LineFault::NoName: return QStringLiteral("a sample without \"name\"");
    case LineFault::PositionWithoutCoordinates:
        return QStringLiteral("a \"Position\" sample without \"latitude\" or \"longitude\"");
    }
    return {};
}

inline std::uint64_t load64(const char *p)
{
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

inline std::uint32_t load32(const char *p)
{
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// The bytes of a text shorter than eight as one word, reading only those bytes: two
// overlapping four-byte reads from four bytes on, single bytes below.
inline std::uint64_t short_word(const char *p, std::size_t n)
{
    if (n >= 4)
        return (std::uint64_t(load32(p)) << 32) | load32(p + n - 4);
    if (n == 0)
        return 0;
    return (std::uint64_t(std::uint8_t(p[0])) << 16) | (std::uint64_t(std::uint8_t(p[n / 2])) << 8)
           | std::uint8_t(p[n - 1]);
}

// A text's hash for the channel table, eight bytes at a time (with its length mixed in, the
// overlapping reads of the last bytes tell every text apart). Each word is multiplied by a
// constant of its own and the products added, so the multiplications do not wait on each
// other; the sum is mixed once at the end.
inline std::uint64_t name_hash(std::string_view name)
{
    static constexpr std::uint64_t K[4] = {0x9e3779b97f4a7c15ULL, 0xbf58476d1ce4e5b9ULL, 0x94d049bb133111ebULL,
                                           0xd6e8feb86659fd93ULL};
    const char *p = name.data();
    const std::size_t n = name.size();
    std::uint64_t h = n * 0xff51afd7ed558ccdULL;
    if (n < 8) {
        h += short_word(p, n) * K[0];
    } else {
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8)
            h += load64(p + i) * K[(i / 8) & 3];
        if (i < n)
            h += load64(p + n - 8) * 0xc4ceb9fe1a85ec53ULL;
    }
    h ^= h >> 32;
    h *= 0x94d049bb133111ebULL;
    return h ^ (h >> 29);
}

inline bool same_text(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    if (n < 8)
        return short_word(a.data(), n) == short_word(b.data(), n);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (load64(a.data() + i) != load64(b.data() + i))
            return false;
    return i == n || load64(a.data() + n - 8) == load64(b.data() + n - 8);
}

// Builds the columns line by line: a reader names each line's samples in order (start_line,
// column_of and set for each, end_line).
class ColumnBuilder
{
public:
    explicit ColumnBuilder(std::size_t expected_lines) : m_expected_lines(expected_lines) {}

    void add_line(const char *data, std::size_t size, qsizetype line_index)
    {
        dom::element root;
        if (const auto error = m_parser.parse(data, size, true).get(root))
            fail(line_index, format("not JSON ({})", simdjson::error_message(error)));
        if (const LineFault fault = add_root(root, line_index); fault != LineFault::None)
            fail(line_index, fault_text(fault));
    }

    // One line's object, the `line_index`-th non-blank line. A line at fault may have set
    // current values (the stream is then read again from the start, or given up).
    LineFault add_root(dom::element root, qsizetype line_index)
    {
        dom::object object;
        if (root.get_object().get(object))
            return LineFault::NotObject;
        // A key given twice counts with its last value, as in every other JSON reader here.
        dom::element values_element;
        bool has_values = false;
        for (dom::key_value_pair field : object)
            if (field.key == "values") {
                values_element = field.value;
                has_values = true;
            }
        if (!has_values)
            return LineFault::NoValues;
        dom::array values;
        if (values_element.get_array().get(values))
            return LineFault::ValuesNotList;
        start_line(std::size_t(line_index));
        for (dom::element sample_element : values) {
            dom::object sample;
            if (sample_element.get_object().get(sample))
                return LineFault::SampleNotObject;
            dom::element name_element, value, lat, lon;
            bool has_name = false, has_value = false, has_lat = false, has_lon = false;
            for (dom::key_value_pair field : sample) {
                const std::string_view key = field.key;
                if (key == "name") {
                    name_element = field.value;
                    has_name = true;
                } else if (key == "value") {
                    value = field.value;
                    has_value = true;
                } else if (key == "latitude") {
                    lat = field.value;
                    has_lat = true;
                } else if (key == "longitude") {
                    lon = field.value;
                    has_lon = true;
                }
            }
            std::string_view name;
            if (!has_name || name_element.get_string().get(name))
                return LineFault::NoName;
            const std::size_t index = column_of(name);
            if (is_position(index)) {
                double latitude = 0, longitude = 0;
                if (!has_lat || !has_lon || !number_of(lat, &latitude) || !number_of(lon, &longitude))
                    return LineFault::PositionWithoutCoordinates;
                set(index, ChannelValue(latitude, longitude));
            } else {
                set(index, has_value ? sample_value(value) : ChannelValue::empty_value());
            }
        }
        end_line();
        return LineFault::None;
    }

    // One line's document read in place with On-Demand, as add_root reads it: false for a
    // fault or anything unusual (an escape in a name or key, "values" given twice), and the
    // stream is then read line by line, which decides. A line that answers false may have set
    // current values.
    bool add_document(od::document_reference document, std::size_t line_index)
    {
        od::object object;
        if (document.get_object().get(object))
            return false;
        bool has_values = false;
        for (auto member : object) {
            if (member.error())
                return false;
            od::field field = member.value_unsafe();
            const od::raw_json_string key = field.key();
            if (key == "values") {
                if (has_values || !add_samples(field.value(), line_index))
                    return false;
                has_values = true;
            } else if (!ondemand_json::unknown_member(key, field.value(), od_number)) {
                return false;
            }
        }
        if (!has_values)
            return false;
        end_line();
        return true;
    }

    bool add_samples(od::value values_value, std::size_t line_index)
    {
        od::array values;
        if (values_value.get_array().get(values))
            return false;
        start_line(line_index);
        for (auto element : values) {
            od::object sample;
            if (element.get_object().get(sample))
                return false;
            std::string_view name;
            bool has_name = false, has_value = false, has_lat = false, has_lon = false;
            bool lat_number = false, lon_number = false;
            ChannelValue value;
            double latitude = 0, longitude = 0;
            for (auto member : sample) {
                if (member.error())
                    return false;
                od::field &&field = std::move(member).value_unsafe();
                const od::raw_json_string key = field.key();
                od::value &item = field.value();
                if (key == "name") {
                    od::raw_json_string raw;
                    ondemand_json::TextKey text_key;
                    if (item.get_raw_json_string().get(raw) || !ondemand_json::plain_text(raw, &name, &text_key))
                        return false;
                    has_name = true;
                } else if (key == "value") {
                    if (!od_sample_value(item, &value))
                        return false;
                    has_value = true;
                } else if (key == "latitude") {
                    if (!od_coordinate(item, &latitude, &lat_number))
                        return false;
                    has_lat = true;
                } else if (key == "longitude") {
                    if (!od_coordinate(item, &longitude, &lon_number))
                        return false;
                    has_lon = true;
                } else if (!ondemand_json::unknown_member(key, item, od_number)) {
                    return false;
                }
            }
            if (!has_name)
                return false;
            const std::size_t index = column_of(name);
            if (is_position(index)) {
                if (!has_lat || !has_lon || !lat_number || !lon_number)
                    return false;
                set(index, ChannelValue(latitude, longitude));
            } else {
                set(index, has_value ? value : ChannelValue::empty_value());
            }
        }
        return true;
    }

    void start_line(std::size_t line)
    {
        m_line = line;
        m_slot = line - m_block_start;
        m_position_in_line = 0;
    }

    // The column of the channel named next on the line. Channels mostly come in the same
    // order on every line, so the column at this place of the previous line is tried first:
    // by its text while that mostly finds it, by its hash first while it mostly does not (on
    // lines that name only some of the channels), which saves the text compare that fails.
    // Otherwise the name is looked up in an open-addressing table of the channels seen.
    std::size_t column_of(std::string_view name)
    {
        const std::size_t position = m_position_in_line++;
        if (position < m_previous_order.size()) {
            const std::size_t guess = m_previous_order[position];
            std::uint64_t hash;
            if (m_order_kept > 0) {
                if (same_text(m_names[guess], name)) {
                    m_order_kept += m_order_kept < ORDER_KEPT_MAX;
                    return guess;
                }
                hash = name_hash(name);
            } else {
                hash = name_hash(name);
                if (m_hashes[guess] == hash && same_text(m_names[guess], name)) {
                    ++m_order_kept;
                    return guess;
                }
            }
            m_order_kept -= m_order_kept > -ORDER_KEPT_MAX;
            return m_previous_order[position] = find_or_add(name, hash);
        }
        const std::size_t index = find_or_add(name, name_hash(name));
        m_previous_order.push_back(index);
        return index;
    }

    bool is_position(std::size_t index) const { return m_position[index]; }

    // Sets the value of the column on the line (a later one of the same line wins).
    void set(std::size_t index, ChannelValue value)
    {
        m_rows[index * ROW + 1 + m_slot] = value;
        m_set[index] |= std::uint64_t(1) << m_slot;
    }

    void end_line()
    {
        m_lines = m_line + 1;
        if (m_lines - m_block_start == BLOCK)
            flush_block();
    }

    // The columns, holding no room beyond their samples (the line count reserved up front
    // also counts blank lines, and a cached lap keeps its columns for long).
    std::vector<LapStreamColumn> take()
    {
        flush_block();
        for (LapStreamColumn &column : m_columns)
            if (column.values.capacity() > column.values.size())
                column.values.shrink_to_fit();
        return std::move(m_columns);
    }

private:
    // Sample-and-hold a block of lines at a time. Each column keeps a row for the block: the
    // value it held before the block, then one place per line of the block, with a bit per
    // line set where the line set the value. At the block's end every line of the row takes
    // the value of the last line at or before it that set one (or the held value), and the
    // row is appended to the column. A channel first seen in the block holds, on the lines
    // before, the value it ends its first line with (the column is front-filled).
    //
    // Writing a hundred columns a value at a time misses the cache on nearly every value
    // and, with sparse lines, fills runs of held values of every length; the rows stay in
    // the cache and go to the columns whole.
    static constexpr std::size_t BLOCK = 32; // lines; at most 63 (a bit each, and one more)
    static constexpr std::size_t ROW = BLOCK + 1;

    void flush_block()
    {
        const std::size_t count = m_lines - m_block_start;
        if (count == 0)
            return;
        const std::uint64_t all = (std::uint64_t(1) << count) - 1;
        ChannelValue filled[BLOCK];
        for (std::size_t index = 0; index < m_columns.size(); ++index) {
            ChannelValue *row = m_rows.data() + index * ROW;
            const std::uint64_t set = m_set[index];
            m_set[index] = 0;
            std::vector<ChannelValue> &values = m_columns[index].values;
            if (index >= m_held_columns) {
                // First seen in this block (so set in it).
                row[0] = row[1 + std::countr_zero(set)];
                values.resize(m_block_start, row[0]);
            }
            const ChannelValue *from = row + 1;
            if ((set & all) != all) {
                // Bit 0 stands for the held value, bit 1 + i for line i of the block.
                const std::uint64_t places = (set << 1) | 1;
                for (std::size_t i = 0; i < count; ++i) {
                    // The place of the last line at or before line i that set the value.
                    const std::uint64_t upto = places & (~std::uint64_t(0) >> (62 - i));
                    filled[i] = row[63 - __builtin_clzll(upto)];
                }
                from = filled;
            }
            values.insert(values.end(), from, from + count);
            row[0] = from[count - 1];
        }
        m_held_columns = m_columns.size();
        m_block_start = m_lines;
        m_slot = 0;
    }

    std::size_t find_or_add(std::string_view name, std::uint64_t hash)
    {
        if (!m_table.empty()) {
            const std::size_t mask = m_table.size() - 1;
            for (std::size_t slot = std::size_t(hash) & mask;; slot = (slot + 1) & mask) {
                const Slot &entry = m_table[slot];
                if (entry.index == EMPTY)
                    break;
                if (entry.hash == hash && same_text(m_names[entry.index], name))
                    return entry.index;
            }
        }
        const std::size_t index = m_columns.size();
        m_names.emplace_back(name);
        m_hashes.push_back(hash);
        m_position.push_back(name == "Position");
        LapStreamColumn column;
        column.name = QString::fromUtf8(name.data(), qsizetype(name.size()));
        column.values.reserve(m_expected_lines);
        m_columns.push_back(std::move(column));
        m_rows.resize(m_columns.size() * ROW);
        m_set.push_back(0);
        // At most half full.
        if (2 * m_columns.size() > m_table.size()) {
            m_table.assign(std::bit_ceil(std::max<std::size_t>(64, 4 * m_columns.size())), Slot{});
            for (std::size_t i = 0; i < m_columns.size(); ++i)
                insert(i);
        } else {
            insert(index);
        }
        return index;
    }

    void insert(std::size_t index)
    {
        const std::size_t mask = m_table.size() - 1;
        std::size_t slot = std::size_t(m_hashes[index]) & mask;
        while (m_table[slot].index != EMPTY)
            slot = (slot + 1) & mask;
        m_table[slot] = {m_hashes[index], index};
    }

    static constexpr std::size_t EMPTY = ~std::size_t(0);
    struct Slot
    {
        std::uint64_t hash = 0;
        std::size_t index = EMPTY;
    };

    dom::parser m_parser;
    std::size_t m_expected_lines;
    std::vector<LapStreamColumn> m_columns;
    std::size_t m_lines = 0;            // lines read
    std::size_t m_line = 0;             // the line being read
    std::size_t m_slot = 0;             // its place in the block
    std::size_t m_position_in_line = 0; // the place of its next sample
    std::size_t m_block_start = 0;      // the first line of the block
    std::size_t m_held_columns = 0;     // the columns seen before the block
    std::vector<ChannelValue> m_rows;   // ROW values of each column
    std::vector<std::uint64_t> m_set;   // the lines of the block that set each column
    std::vector<std::string> m_names;
    std::vector<std::uint64_t> m_hashes;
    std::vector<char> m_position; // the column is "Position"
    std::vector<std::size_t> m_previous_order;
    // How well the previous line's order has foretold the columns lately: above zero, the
    // guess is compared by its text first.
    static constexpr int ORDER_KEPT_MAX = 16;
    int m_order_kept = ORDER_KEPT_MAX;
    std::vector<Slot> m_table; // column indexes by hash, a power of two long
};

// Reads the lines of `text` (`size` bytes, `size` + the parser's padding readable) as one
// On-Demand document stream, in place: answers false when the documents are not exactly one
// per non-blank line (or anything else is off), and the caller then reads the stream line by
// line, which finds the same samples and names the faulty line. `starts` are the offsets of
// the first character of the text's non-blank lines, `first_line` the ordinal of the first.
//
// Each document must begin where its line's text does: then the one before ended before
// this line (what lies ahead on the line is white space), so every document stands on a line
// of its own, and with as many documents as lines each line is one document.
bool read_document_stream(od::parser &parser, const char *text, std::size_t size, const std::size_t *starts,
                          std::size_t lines, ColumnBuilder &builder, std::size_t first_line)
{
    if (lines == 0)
        return true; // blank lines only (or none)
    od::document_stream documents;
    if (parser.iterate_many(text, size, od::DEFAULT_BATCH_SIZE).get(documents))
        return false;
    std::size_t count = 0;
    for (auto it = documents.begin(); it != documents.end(); ++it) {
        // (The stream gives the first document's place as the text's beginning.)
        if (count == lines || (count == 0 ? it.current_index() > starts[0] : it.current_index() != starts[count]))
            return false;
        od::document_reference document;
        if ((*it).get(document) || !builder.add_document(document, first_line + count))
            return false;
        ++count;
    }
    return count == lines && documents.truncated_bytes() == 0;
}

// The offsets of the first character of every non-blank line of the text.
std::vector<std::size_t> line_starts(const char *data, std::size_t size)
{
    std::vector<std::size_t> starts;
    starts.reserve(size / 512 + 16);
    for (const char *p = data, *end = data + size; p < end;) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        const char *line_end = nl ? nl : end;
        const char *first = p;
        while (first != line_end && (*first == ' ' || *first == '\t' || *first == '\r' || *first == '\v' || *first == '\f'))
            ++first;
        if (first != line_end)
            starts.push_back(std::size_t(first - data));
        p = nl ? nl + 1 : end;
    }
    return starts;
}

// Reads the stream as document streams: the part followed by at least the parser's padding
// of its own bytes where it lies, the few lines after it from a padded copy. `starts` are the
// stream's line starts (line_starts).
bool read_stream_fast(const char *data, std::size_t size, const std::vector<std::size_t> &starts,
                      ColumnBuilder &builder)
{
    // The cut: just after the last line end that leaves the padding behind it.
    std::size_t cut = size > simdjson::SIMDJSON_PADDING ? size - simdjson::SIMDJSON_PADDING : 0;
    while (cut > 0 && data[cut - 1] != '\n')
        --cut;
    const std::size_t head_lines = std::size_t(std::lower_bound(starts.begin(), starts.end(), cut) - starts.begin());
    const simdjson::padded_string tail(data + cut, size - cut);
    std::vector<std::size_t> tail_starts(starts.begin() + qsizetype(head_lines), starts.end());
    for (std::size_t &start : tail_starts)
        start -= cut;
    // A parser of its own per thread, kept from stream to stream: a new one takes its
    // buffers (a few MB for a batch of the stream) from fresh pages every time, and the
    // kernel clearing them cost as much as reading a small lap.
    thread_local od::parser parser;
    return read_document_stream(parser, data, cut, starts.data(), head_lines, builder, 0)
           && read_document_stream(parser, tail.data(), tail.size(), tail_starts.data(), tail_starts.size(), builder,
                                   head_lines);
}

} // namespace

std::vector<LapStreamColumn> parse_lap_stream(QByteArrayView stream)
{
    const char *data = stream.data();
    const char *end = data + stream.size();
    const std::size_t size = std::size_t(stream.size());
    const std::vector<std::size_t> starts = line_starts(data, size);
    const std::size_t line_count = starts.size(); // values per column
    {
        // The common case: one document per line, read as one stream.
        ColumnBuilder builder(line_count);
        if (read_stream_fast(data, size, starts, builder))
            return builder.take();
    }
    // Line by line: the same samples, and the faulty line named.
    ColumnBuilder builder(line_count);
    qsizetype line_index = 0;
    for (const char *p = data; p < end;) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        const char *line_end = nl ? nl : end;
        if (!is_blank(p, line_end))
            builder.add_line(p, std::size_t(line_end - p), line_index++);
        p = nl ? nl + 1 : end;
    }
    return builder.take();
}

std::vector<LapStreamColumn> parse_lap_stream_lines(const QStringList &lines)
{
    ColumnBuilder builder(std::size_t(lines.size()));
    qsizetype line_index = 0;
    for (const QString &line : lines) {
        const QByteArray utf8 = line.toUtf8();
        if (!is_blank(utf8.constData(), utf8.constData() + utf8.size()))
            builder.add_line(utf8.constData(), std::size_t(utf8.size()), line_index++);
    }
    return builder.take();
}

} // namespace brimla
