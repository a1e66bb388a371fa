#pragma once

// The frames of the gauge tests (list this header among the test's sources, it needs moc): the
// gauge plugins imported and a manual clock set as the default clock for the whole case; for a
// render test also a window that each test shows anew and that is dropped after it (run under
// xvfb-run).
#include "core/timing/clock.h"
#include "gauge/testing/gauge_testing.h"
#include "uix/testing/render_harness.h"

#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QSize>
#include <QtTest>

#include <memory>

namespace brimla::gauge_testing {

class GaugeTestCase : public QObject
{
    Q_OBJECT

protected:
    ManualClock m_clock;

    // What a test case adds to the start (after the clock is set) and to the end (before it is
    // taken back).
    virtual void start_case() {}
    virtual void finish_case() {}

private slots:
    void initTestCase()
    {
        import_gauge_plugins();
        Clock::set_default_clock(&m_clock);
        start_case();
    }
    void cleanupTestCase()
    {
        finish_case();
        Clock::set_default_clock(nullptr);
    }
};

class GaugeRenderTest : public GaugeTestCase
{
    Q_OBJECT

protected:
    std::unique_ptr<testing::RenderHarness> m_harness;

    // Shows `qml` in a new window of `size` on `background`; the root item, or null with the
    // load errors in `errors`.
    QQuickItem *show_scene(QSize size, const QColor &background, const QString &qml, QString *errors)
    {
        m_harness = std::make_unique<testing::RenderHarness>(size, background);
        QQuickItem *root = m_harness->show(qml.toUtf8());
        if (!root && errors)
            *errors = m_harness->errors().join('\n');
        return root;
    }

    // Forgets what the test found in its window.
    virtual void forget_window() {}

private slots:
    void cleanup()
    {
        m_harness.reset();
        forget_window();
    }
};

// The same with the gauge of the window: the item named "gauge" (or the root itself).
template<typename Gauge>
class GaugeRenderTestOf : public GaugeRenderTest
{
protected:
    Gauge *m_gauge = nullptr;

    // Shows `qml` and finds its gauge; a failed load or a missing gauge fails the test.
    void show_gauge_scene(QSize size, const QColor &background, const QString &qml)
    {
        QString errors;
        QQuickItem *root = show_scene(size, background, qml, &errors);
        QVERIFY2(root, qPrintable(errors));
        m_gauge = qobject_cast<Gauge *>(root);
        if (!m_gauge)
            m_gauge = root->findChild<Gauge *>(QStringLiteral("gauge"));
        QVERIFY(m_gauge);
    }

    // A window of `window` size holding one gauge of QML type `type` over `rect`.
    static QString gauge_in_window(const char *type, QSize window, QRect rect)
    {
        return QStringLiteral("import QtQuick\nimport Brimla.Gauge\nItem {\n    width: %1; height: %2\n"
                              "    %3 { objectName: \"gauge\"; x: %4; y: %5; width: %6; height: %7 }\n}\n")
            .arg(window.width())
            .arg(window.height())
            .arg(QLatin1String(type))
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
    }

    void forget_window() override { m_gauge = nullptr; }
};

} // namespace brimla::gauge_testing
