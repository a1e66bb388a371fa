/*
 * Builds channel columns, result sets and encoded images for driving gauges in tests. A column
 * from make_column is wrapped by make_results for the gauge, then grown by append_samples, which
 * changes the shared column in place and returns the counts that update_data takes.
 */
#include "gauge/testing/gauge_testing.h"

#include "gauge/base/gauge_images.h"

#include <QBuffer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brimla_GaugePlugin)

namespace brimla::gauge_testing {

ChannelDataPtr make_column(const QString &channel, const SourceRef &source, const std::vector<double> &values,
                           double min, double max, int precision, const QString &units, const QString &name)
{
    auto column = std::make_shared<ChannelData>();
    std::vector<ChannelValue> samples;
    samples.reserve(values.size());
    for (double v : values)
        samples.emplace_back(v);
    column->values.assign(std::move(samples));
    column->channel = channel;
    column->units = units;
    column->min = min;
    column->max = max;
    column->precision = precision;
    column->source = source;
    column->name = name;
    return column;
}

// Each column is filed under its own channel name, so the channel must be set before this call.
ChannelResults make_results(std::initializer_list<ChannelDataPtr> columns)
{
    ChannelResults results;
    for (const ChannelDataPtr &column : columns)
        results.insert(column->channel, column);
    return results;
}

// Drops at most one old sample per new one. With 5999 samples, a limit of 6000 and three new
// values, the last two each push one out, giving {3, 2}. A column already above the limit
// therefore keeps its length.
std::pair<int, int> append_samples(const ChannelDataPtr &column, const std::vector<double> &values,
                                   std::size_t limit)
{
    int removed = 0;
    for (double v : values) {
        column->values.push_back(ChannelValue(v));
        if (column->values.size() > limit) {
            column->values.pop_front();
            ++removed;
        }
    }
    return {int(values.size()), removed};
}

// The body is empty because the reference itself is what counts: it makes the linker take this
// object file, and the plugin import with it.
void import_gauge_plugins() {}

QString png_base64(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QString stored_layers(const QString &one_layer) { return gauge_images::add_outer_layer(one_layer); }

} // namespace brimla::gauge_testing
