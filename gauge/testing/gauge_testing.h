#pragma once

#include "core/data/channel_data.h"
#include "core/sources/source_ref.h"
#include "gauge/base/base_gauge.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

// Helpers of the gauge tests (link brimla_gauge_testing; it brings the QML plugins of the
// toolkit and of Brimla.Gauge, and the render harness of the toolkit). A gauge is driven the
// way its host drives it: columns made here go through add_results, then update_data_index,
// update_data, clear_data and remove_channel; time moves with a ManualClock set as the default
// clock before the gauge is made. See docs/gauges.md.
namespace brimla::gauge_testing {

// A lap's column of one channel, as the dashboard hands it over (`name`: the event device).
ChannelDataPtr make_column(const QString &channel, const SourceRef &source, const std::vector<double> &values,
                           double min = 0, double max = 100, int precision = 0, const QString &units = QString(),
                           const QString &name = QString());

// One lap's answer to a data request, in the columns' order.
ChannelResults make_results(std::initializer_list<ChannelDataPtr> columns);

// Appends live samples to a column, dropping the oldest beyond `limit`, as the live lap does;
// answers (appended, removed) for update_data.
std::pair<int, int> append_samples(const ChannelDataPtr &column, const std::vector<double> &values,
                                   std::size_t limit = 6000);

// The image as base64 of its PNG (one layer, as a display property holds it).
QString png_base64(const QImage &image);

// Two base64 layers, as a visual-settings map holds an image or a font.
QString stored_layers(const QString &one_layer);

// The texts of a gauge's scale labels, in order.
template<typename Label>
QStringList texts_of(const QList<Label> &labels)
{
    QStringList texts;
    for (const Label &label : labels)
        texts << label.text;
    return texts;
}

// Referenced by the harness so that the plugin imports are linked.
void import_gauge_plugins();

} // namespace brimla::gauge_testing
