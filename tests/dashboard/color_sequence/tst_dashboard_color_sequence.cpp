#include "dashboard/dashboard_color_sequence.h"

#include <QtTest>

using namespace brimla;

class TestDashboardColorSequence : public QObject {
    Q_OBJECT

private slots:
    void live_keys_are_green_and_use_no_rotation_colour()
    {
        DashboardColorSequence seq;
        const Rgba green{0.0, 0xC0 / 255.0, 0.0, 1.0};
        QCOMPARE(seq.get_color(QStringLiteral("live_1234")), green);
        QCOMPARE(seq.get_color(QStringLiteral("live_77")), green); // a channel name holding "live" is not live: see tst_dashboard_screen
        QCOMPARE(seq.color_index(), 0);
        // Recorded sources take the rotation from its start and keep their colours.
        const Rgba first = seq.get_color(QStringLiteral("lap_dash_a"));
        QCOMPARE(first, get_color_from_hex(QStringLiteral("A0A0A0")));
        QCOMPARE(seq.get_color(QStringLiteral("live_1234")), green);
        QCOMPARE(seq.get_color(QStringLiteral("lap_dash_b")), get_color_from_hex(QStringLiteral("8A00B8")));
        QCOMPARE(seq.get_color(QStringLiteral("lap_dash_a")), first);
        // Through the QVariant form too (QML and other key kinds).
        QCOMPARE(seq.get_color(QVariant(QStringLiteral("live_9"))), green);
        QCOMPARE(seq.get_qcolor(QStringLiteral("live_9")), QColor(0, 0xC0, 0));
    }
};

QTEST_GUILESS_MAIN(TestDashboardColorSequence)
#include "tst_dashboard_color_sequence.moc"
