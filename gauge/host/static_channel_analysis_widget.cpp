/*
 * Turns a press and release on the slot into opening the customize dialog.
 */
#include "gauge/host/static_channel_analysis_widget.h"

#include "core/util/logger.h"

#include <QMouseEvent>

namespace brimla {

StaticChannelAnalysisWidget::StaticChannelAnalysisWidget(QQuickItem *parent) : ChannelAnalysisWidget(parent) {}

// Accepting the press makes this item the mouse grabber; if it were ignored, the release would not
// arrive here.
void StaticChannelAnalysisWidget::mousePressEvent(QMouseEvent *event) { event->accept(); }

void StaticChannelAnalysisWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Dragging off the slot before releasing opens nothing.
    if (!locked() && contains(event->position()))
        show_customize_dialog();
}

void StaticChannelAnalysisWidget::on_lap_added_twice(const SourceRef &source)
{
    log_warning("StaticChannelAnalysisWidget: lap {} already added for {}", source.to_string(), objectName());
}

} // namespace brimla
