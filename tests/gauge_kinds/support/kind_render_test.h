#pragma once

// The frame of the rendered tests of one gauge kind of Brimla.GaugeKinds (run under xvfb-run):
// the module's plugins imported, a manual clock for the whole case, and a window that shows one
// gauge of the kind filling it.
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "tests/gauge/support/gauge_test_case.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QSize>
#include <QString>

namespace brimla::gauge_testing {

// The item named so below `item` (its QObject children, depth first).
inline QQuickItem *named_part(QQuickItem *item, const char *name)
{
    return item ? item->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
}

template<typename Gauge>
class KindRenderTestOf : public GaugeRenderTestOf<Gauge>
{
protected:
    void start_case() override { gauge_kinds_testing::import_gauge_kinds_plugins(); }

    // A window of `size` on `background` holding one gauge of QML type `type` that fills it.
    void show_kind(const char *type, QSize size, const QColor &background)
    {
        this->show_gauge_scene(size, background,
                               QStringLiteral("import QtQuick\nimport Brimla.GaugeKinds\nItem {\n"
                                              "    width: %1; height: %2\n"
                                              "    %3 { objectName: \"gauge\"; anchors.fill: parent }\n}\n")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(QLatin1String(type)));
    }

    // The window as shown after the changes made so far (the second grab has them all drawn).
    QImage frame()
    {
        this->m_harness->grab_window();
        return this->m_harness->grab_window();
    }
};

} // namespace brimla::gauge_testing
