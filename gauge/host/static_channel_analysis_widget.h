#pragma once

#include "gauge/host/channel_analysis_widget.h"

namespace brimla {

// The host of a fixed gauge slot. No screen makes one. It differs from ChannelAnalysisWidget
// in this: no options panel and no menu (pressing the slot opens the editor unless locked,
// without the "Gauge Type" tab); `remove` comes only from CANCEL on an empty slot; a lap added
// twice is logged; adding a lap requests the selected channels even when none is selected;
// `locked` stays with the host; the option bar is 30 dp high and never fades the panel.
class StaticChannelAnalysisWidget : public brimla::ChannelAnalysisWidget
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit StaticChannelAnalysisWidget(QQuickItem *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

    bool copies_lock_into_gauge() const override { return false; }
    bool requests_without_channels() const override { return true; }
    void on_lap_added_twice(const SourceRef &source) override;
    QString one_gauge_failure() const override { return QStringLiteral("Widget only allows one gauge"); }
    bool has_options_panel() const override { return false; }
    bool static_editor() const override { return true; }
    double option_bar_height() const override { return 30; }
    bool fades_after_option_buttons() const override { return false; }
};

} // namespace brimla
