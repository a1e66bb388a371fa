#include "core/lapdata/lap_stream_parser.h"

#include "core/util/logger.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace brimla {

namespace {

namespace dom = simdjson::dom;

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

inline std::uint64_t mix(std::uint64_t h, std::uint64_t word)
{
    h = (h ^ word) * 0xbf58476d1ce4e5b9ULL;
    return h ^ (h >> 29);
}

// A text's hash for the channel table, eight bytes at a time (with its length mixed in, the
// overlapping reads of the last bytes tell every text apart).
inline std::uint64_t name_hash(std::string_view name)
{
    const char *p = name.data();
    const std::size_t n = name.size();
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ n;
    if (n < 8) {
        h = mix(h, short_word(p, n));
    } else {
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8)
            h = mix(h, load64(p + i));
        if (i < n)
            h = mix(h, load64(p + n - 8));
    }
    return h * 0x94d049bb133111ebULL ^ (h >> 32);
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

    void start_line(std::size_t line)
    {
        m_line = line;
        m_slot = line - m_block_start;
        m_position_in_line = 0;
    }

    // The column of the channel named next on the line. Channels mostly come in the same
    // order on every line, so the column at this place of the previous line is tried first;
    // otherwise the name is looked up in an open-addressing table of the channels seen.
    std::size_t column_of(std::string_view name)
    {
        const std::size_t position = m_position_in_line++;
        if (position < m_previous_order.size()) {
            const std::size_t guess = m_previous_order[position];
            if (same_text(m_names[guess], name))
                return guess;
            return m_previous_order[position] = find_or_add(name);
        }
        const std::size_t index = find_or_add(name);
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

    std::size_t find_or_add(std::string_view name)
    {
        const std::uint64_t hash = name_hash(name);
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
    std::vector<Slot> m_table; // column indexes by hash, a power of two long
};

// Reads the lines of `text` (`size` bytes, `size` + the parser's padding readable) as one
// document stream, in place: answers false when the documents are not exactly one per
// non-blank line (or anything else is off), and the caller then reads the stream line by
// line, which finds the same samples and names the faulty line. `newlines` are the offsets
// of the text's line ends, `first_line` the ordinal of its first non-blank line.
bool read_document_stream(dom::parser &parser, const char *text, std::size_t size,
                          const std::vector<std::size_t> &newlines, std::size_t nonblank_lines, ColumnBuilder &builder,
                          qsizetype first_line)
{
    if (nonblank_lines == 0)
        return true; // blank lines only (or none)
    dom::document_stream documents;
    if (parser.parse_many(reinterpret_cast<const uint8_t *>(text), size, dom::DEFAULT_BATCH_SIZE).get(documents))
        return false;
    std::size_t count = 0;
    std::size_t next_newline = 0; // the first line end not before the last document's end
    for (auto it = documents.begin(); it != documents.end(); ++it) {
        dom::element root;
        if ((*it).get(root))
            return false;
        const std::size_t begin = it.current_index();
        const std::size_t end = begin + it.source().size();
        // The document starts on a line after the last one's and ends on that same line.
        if (count > 0) {
            if (next_newline >= newlines.size() || newlines[next_newline] >= begin)
                return false;
        }
        while (next_newline < newlines.size() && newlines[next_newline] < begin)
            ++next_newline;
        if (next_newline < newlines.size() && newlines[next_newline] < end)
            return false;
        if (++count > nonblank_lines || builder.add_root(root, first_line + qsizetype(count - 1)) != LineFault::None)
            return false;
    }
    return count == nonblank_lines && documents.truncated_bytes() == 0;
}

// The offsets of the line ends of the text; answers the count of its non-blank lines.
std::size_t scan_lines(const char *data, std::size_t size, std::vector<std::size_t> *newlines)
{
    std::size_t nonblank = 0;
    for (const char *p = data, *end = data + size; p < end;) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        const char *line_end = nl ? nl : end;
        if (!is_blank(p, line_end))
            ++nonblank;
        if (nl)
            newlines->push_back(std::size_t(nl - data));
        p = nl ? nl + 1 : end;
    }
    return nonblank;
}

// Reads the stream as document streams: the part followed by at least the parser's padding
// of its own bytes where it lies, the few lines after it from a padded copy. `newlines` and
// `nonblank` are the stream's (scan_lines).
bool read_stream_fast(const char *data, std::size_t size, std::vector<std::size_t> newlines, std::size_t nonblank,
                      ColumnBuilder &builder)
{
    // The cut: just after the last line end that leaves the padding behind it.
    std::size_t cut = 0;
    std::size_t lines_before_cut = 0;
    for (std::size_t i = newlines.size(); i-- > 0;)
        if (newlines[i] + 1 + simdjson::SIMDJSON_PADDING <= size) {
            cut = newlines[i] + 1;
            lines_before_cut = i + 1;
            break;
        }
    const simdjson::padded_string tail(data + cut, size - cut);
    std::vector<std::size_t> tail_newlines;
    const std::size_t tail_nonblank = scan_lines(tail.data(), tail.size(), &tail_newlines);
    const std::size_t head_nonblank = nonblank - tail_nonblank;
    newlines.resize(lines_before_cut);
    // A parser of its own per thread, kept from stream to stream: a new one takes its
    // buffers (a few MB for a batch of the stream) from fresh pages every time, and the
    // kernel clearing them cost as much as reading a small lap.
    thread_local dom::parser parser;
    return read_document_stream(parser, data, cut, newlines, head_nonblank, builder, 0)
           && read_document_stream(parser, tail.data(), tail.size(), tail_newlines, tail_nonblank, builder,
                                   qsizetype(head_nonblank));
}

} // namespace

std::vector<LapStreamColumn> parse_lap_stream(QByteArrayView stream)
{
    const char *data = stream.data();
    const char *end = data + stream.size();
    const std::size_t size = std::size_t(stream.size());
    std::vector<std::size_t> newlines;
    newlines.reserve(size / 512 + 16);
    const std::size_t nonblank = scan_lines(data, size, &newlines);
    const std::size_t line_count = nonblank; // values per column
    {
        // The common case: one document per line, read as one stream.
        ColumnBuilder builder(line_count);
        if (read_stream_fast(data, size, std::move(newlines), nonblank, builder))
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
