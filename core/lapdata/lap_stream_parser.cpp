#include "core/lapdata/lap_stream_parser.h"

#include "core/util/logger.h"

#include <simdjson.h>

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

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

ChannelValue sample_value(dom::element e)
{
    double number = 0;
    if (number_of(e, &number))
        return ChannelValue(number);
    switch (e.type()) {
    case dom::element_type::BOOL: return ChannelValue(e.get_bool().value_unsafe() ? 1.0 : 0.0);
    case dom::element_type::STRING: {
        const std::string_view s = e.get_string().value_unsafe();
        bool ok = false;
        const double d = QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed().toDouble(&ok);
        return ok ? ChannelValue(d) : ChannelValue::empty_value();
    }
    default: return ChannelValue::empty_value();
    }
}

class ColumnBuilder
{
public:
    explicit ColumnBuilder(std::size_t expected_lines) : m_expected_lines(expected_lines) {}

    void add_line(const char *data, std::size_t size, qsizetype line_index)
    {
        dom::element root;
        if (const auto error = m_parser.parse(data, size, true).get(root))
            fail(line_index, format("not JSON ({})", simdjson::error_message(error)));
        dom::object object;
        if (root.get_object().get(object))
            fail(line_index, QStringLiteral("not a JSON object"));
        // A key given twice counts with its last value, as in every other JSON reader here.
        dom::element values_element;
        bool has_values = false;
        for (dom::key_value_pair field : object)
            if (field.key == "values") {
                values_element = field.value;
                has_values = true;
            }
        if (!has_values)
            fail(line_index, QStringLiteral("no \"values\""));
        dom::array values;
        if (values_element.get_array().get(values))
            fail(line_index, QStringLiteral("\"values\" is not a list"));
        std::size_t position_in_line = 0;
        for (dom::element sample_element : values) {
            dom::object sample;
            if (sample_element.get_object().get(sample))
                fail(line_index, QStringLiteral("a sample is not an object"));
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
                fail(line_index, QStringLiteral("a sample without \"name\""));
            const std::size_t index = channel_index(name, position_in_line++);
            if (name == "Position") {
                double latitude = 0, longitude = 0;
                if (!has_lat || !has_lon || !number_of(lat, &latitude) || !number_of(lon, &longitude))
                    fail(line_index, QStringLiteral("a \"Position\" sample without \"latitude\" or \"longitude\""));
                m_current[index] = ChannelValue(latitude, longitude);
            } else {
                m_current[index] = has_value ? sample_value(value) : ChannelValue::empty_value();
            }
        }
        // Every channel seen so far gets its current value; a new one is front-filled.
        const std::size_t length = std::size_t(line_index) + 1;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            std::vector<ChannelValue> &column = m_columns[i].values;
            if (column.size() + 1 == length)
                column.push_back(m_current[i]);
            else
                column.resize(length, m_current[i]);
        }
    }

    // The columns, holding no room beyond their samples (the line count reserved up front
    // also counts blank lines, and a cached lap keeps its columns for long).
    std::vector<LapStreamColumn> take()
    {
        for (LapStreamColumn &column : m_columns)
            if (column.values.capacity() > column.values.size())
                column.values.shrink_to_fit();
        return std::move(m_columns);
    }

private:
    // The column of the channel. Channels mostly come in the same order on every line, so
    // the column at this place of the previous line is tried first.
    std::size_t channel_index(std::string_view name, std::size_t position_in_line)
    {
        if (position_in_line < m_previous_order.size()) {
            const std::size_t guess = m_previous_order[position_in_line];
            if (m_names[guess] == name)
                return guess;
        }
        std::string key(name);
        std::size_t index;
        if (auto it = m_index.find(key); it != m_index.end()) {
            index = it->second;
        } else {
            index = m_columns.size();
            m_index.emplace(key, index);
            m_names.push_back(key);
            LapStreamColumn column;
            column.name = QString::fromUtf8(name.data(), qsizetype(name.size()));
            column.values.reserve(m_expected_lines);
            m_columns.push_back(std::move(column));
            m_current.emplace_back();
        }
        if (position_in_line < m_previous_order.size())
            m_previous_order[position_in_line] = index;
        else
            m_previous_order.push_back(index);
        return index;
    }

    dom::parser m_parser;
    std::size_t m_expected_lines;
    std::vector<LapStreamColumn> m_columns;
    std::vector<ChannelValue> m_current;
    std::vector<std::string> m_names;
    std::vector<std::size_t> m_previous_order;
    std::unordered_map<std::string, std::size_t> m_index;
};

} // namespace

std::vector<LapStreamColumn> parse_lap_stream(QByteArrayView stream)
{
    const char *data = stream.data();
    const char *end = data + stream.size();
    std::size_t line_count = 0;
    for (const char *p = data; p < end; ++line_count) {
        const void *nl = std::memchr(p, '\n', std::size_t(end - p));
        p = nl ? static_cast<const char *>(nl) + 1 : end;
    }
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
