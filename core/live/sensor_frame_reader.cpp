#include "core/live/sensor_frame_reader.h"

#include <QStringEncoder>

#include <simdjson.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brimla {

class SensorFrameReader::Impl
{
public:
    // True when the frame is a well-formed sensor-data frame, read into `out`.
    bool read_sensor_frame(const QString &text, SensorData *out)
    {
        namespace dom = simdjson::dom;
        const qsizetype needed = m_encoder.requiredSpace(text.size()) + qsizetype(simdjson::SIMDJSON_PADDING);
        if (qsizetype(m_buffer.size()) < needed)
            m_buffer.resize(std::size_t(needed));
        char *end = m_encoder.appendToBuffer(m_buffer.data(), text);
        if (m_encoder.hasError()) {
            m_encoder.resetState();
            return false;
        }
        dom::object frame;
        if (m_parser.parse(m_buffer.data(), std::size_t(end - m_buffer.data()), false).get_object().get(frame))
            return false;
        // A key given twice counts with its last value, as the full reader (QJsonDocument)
        // takes it: the samples of a frame do not depend on which reader handles it.
        dom::element address_element, body_element;
        bool has_address = false, has_body = false;
        for (dom::key_value_pair field : frame) {
            if (field.key == "address") {
                address_element = field.value;
                has_address = true;
            } else if (field.key == "body") {
                body_element = field.value;
                has_body = true;
            }
        }
        std::string_view address;
        dom::object body;
        if (!has_address || !has_body || address_element.get_string().get(address)
            || address.substr(0, 10) != "sensorData" || body_element.get_object().get(body))
            return false;
        dom::element values_element, id;
        bool has_values = false, has_id = false;
        for (dom::key_value_pair field : body) {
            if (field.key == "values") {
                values_element = field.value;
                has_values = true;
            } else if (field.key == "eventDeviceId") {
                id = field.value;
                has_id = true;
            }
        }
        dom::array values;
        if (!has_values || values_element.get_array().get(values))
            return false;
        QVariant eventdevice_id;
        if (has_id) {
            switch (id.type()) {
            case dom::element_type::INT64: eventdevice_id = qint64(id.get_int64().value_unsafe()); break;
            case dom::element_type::UINT64: eventdevice_id = quint64(id.get_uint64().value_unsafe()); break;
            case dom::element_type::DOUBLE: eventdevice_id = id.get_double().value_unsafe(); break;
            case dom::element_type::STRING: {
                const std::string_view t = id.get_string().value_unsafe();
                eventdevice_id = QString::fromUtf8(t.data(), qsizetype(t.size()));
                break;
            }
            default: return false;
            }
        }
        std::vector<LiveSample> samples;
        samples.reserve(values.size());
        std::size_t position = 0;
        for (dom::element element : values) {
            dom::object sample;
            if (element.get_object().get(sample))
                return false;
            dom::element name_element, value, latitude, longitude;
            bool has_name = false, has_value = false, has_latitude = false, has_longitude = false;
            for (dom::key_value_pair field : sample) {
                const std::string_view key = field.key;
                if (key == "name") {
                    name_element = field.value;
                    has_name = true;
                } else if (key == "value") {
                    value = field.value;
                    has_value = true;
                } else if (key == "latitude") {
                    latitude = field.value;
                    has_latitude = true;
                } else if (key == "longitude") {
                    longitude = field.value;
                    has_longitude = true;
                }
            }
            std::string_view name;
            if (!has_name || name_element.get_string().get(name))
                return false;
            LiveSample live;
            live.name = channel_name(name, position++);
            if (name == "Position") {
                double lat = 0, lon = 0;
                if (!has_latitude || !has_longitude || !number(latitude, &lat) || !number(longitude, &lon))
                    return false;
                live.value = ChannelValue(lat, lon);
            } else if (!has_value) {
                live.value = ChannelValue::empty_value();
            } else {
                double v = 0;
                if (!number(value, &v))
                    return false; // not a number: the full reader decides
                live.value = ChannelValue(v);
            }
            samples.push_back(std::move(live));
        }
        *out = SensorData(std::move(eventdevice_id), std::move(samples), text);
        return true;
    }

private:
    static bool number(simdjson::dom::element e, double *out)
    {
        switch (e.type()) {
        case simdjson::dom::element_type::DOUBLE: *out = e.get_double().value_unsafe(); return true;
        case simdjson::dom::element_type::INT64: *out = double(e.get_int64().value_unsafe()); return true;
        case simdjson::dom::element_type::UINT64: *out = double(e.get_uint64().value_unsafe()); return true;
        default: return false;
        }
    }

    // The channel name as shared text: the same names come in the same places frame after frame.
    QString channel_name(std::string_view name, std::size_t position)
    {
        if (position < m_names.size() && m_names[position].first == name)
            return m_names[position].second;
        auto it = m_known.find(std::string(name));
        if (it == m_known.end())
            it = m_known.emplace(std::string(name), QString::fromUtf8(name.data(), qsizetype(name.size()))).first;
        if (position >= m_names.size())
            m_names.resize(position + 1);
        m_names[position] = {it->first, it->second};
        return it->second;
    }

    simdjson::dom::parser m_parser;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    std::vector<char> m_buffer;
    std::vector<std::pair<std::string, QString>> m_names;
    std::unordered_map<std::string, QString> m_known;
};

SensorFrameReader::SensorFrameReader() : d(std::make_unique<Impl>()) {}

SensorFrameReader::~SensorFrameReader() = default;

bool SensorFrameReader::read_sensor_frame(const QString &text, SensorData *out)
{
    return d->read_sensor_frame(text, out);
}

} // namespace brimla
