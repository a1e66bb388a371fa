/*
 * Checks how the compact labels measure and scale their glyphs, and the opacity curve of the live
 * pulse. Most cases read the sizes straight from the C++ objects without drawing them. A manual
 * clock replaces the default one around every case, so delayed font changes happen only when a
 * case advances it.
 */
#include "uix/icons/live_pulse.h"
#include "uix/label/compact_label.h"
#include "uix/theme/fonts.h"

#include <QSignalSpy>
#include <QTest>

using namespace brimla::uix;

class TestCompactLabel : public QObject
{
    Q_OBJECT

    brimla::ManualClock m_clock{1000.0};

private slots:
    // The clock is a member shared by the cases and is never set back, so only differences in time
    // may matter.
    void init() { brimla::Clock::set_default_clock(&m_clock); }
    void cleanup() { brimla::Clock::set_default_clock(nullptr); }

    void glyph_box_is_tighter_than_the_line()
    {
        CompactLabel label;
        label.set_font_size(40);
        label.set_text("0123");
        QVERIFY(label.texture_height() > 10);
        const QFont font = brimla::FontRegistry::text_font(QStringLiteral("regular"), 40);
        QVERIFY(label.texture_height() < CompactLabel::line_height(font));
        QCOMPARE(label.implicitHeight(), label.texture_height());
        QCOMPARE(label.implicitWidth(), label.texture_width());
        // Without a font name it draws in the application's text font.
        const QRectF box = CompactLabel::glyph_box(QStringLiteral("0123"), font);
        QCOMPARE(QSizeF(label.texture_width(), label.texture_height()), box.size());
        QFont other(QStringLiteral("DejaVu Serif"));
        other.setPixelSize(40);
        QVERIFY(CompactLabel::glyph_box(QStringLiteral("0123"), other).size() != box.size());
        label.set_font_name(QStringLiteral("DejaVu Serif"));
        QCOMPARE(QSizeF(label.texture_width(), label.texture_height()),
                 CompactLabel::glyph_box(QStringLiteral("0123"), other).size());
    }

    void scaled_label_fits_target()
    {
        ScaledCompactLabel label;
        label.set_font_size(40);
        label.set_text("88.8");
        const double w = label.texture_width();
        // Half the measured width gives scale 0.5. Twice the width gives 1.0 and not 2.0, since
        // the label only shrinks to fit.
        label.set_scale_target_width(w / 2);
        QCOMPARE(label.draw_scale(), 0.5);
        label.set_scale_target_width(w * 2);
        QCOMPARE(label.draw_scale(), 1.0);
    }

    void requested_font_size_settles_once()
    {
        ScaledCompactLabel label;
        label.set_text("123");
        QSignalSpy fonts(&label, &CompactLabel::font_changed);
        // The three requests fall at the same instant. After 0.01 s nothing has changed; after
        // 0.02 s there is one change, to the last size asked for.
        label.set_requested_font_size(20);
        label.set_requested_font_size(30);
        label.set_requested_font_size(40);
        m_clock.advance(0.01);
        QCOMPARE(fonts.count(), 0);
        m_clock.advance(0.01);
        QCOMPARE(fonts.count(), 1);
        // The font grows to the line height of the requested size, so the glyphs come near it.
        QCOMPARE(label.font_size(), CompactLabel::line_height(brimla::FontRegistry::text_font(QStringLiteral("regular"), 40)));
        QVERIFY(std::abs(label.texture_height() - 40) < 12);
    }

    void live_pulse_curve()
    {
        // Opacity falls from 1 to 0.5 in 0.6 s and climbs back by 1.1 s, where the curve starts
        // over: 1.4 gives the same as 0.3.
        QCOMPARE(LivePulse::opacity_at(0), 1.0);
        QCOMPARE(LivePulse::opacity_at(0.3), 0.75);
        QCOMPARE(LivePulse::opacity_at(0.6), 0.5);
        QCOMPARE(LivePulse::opacity_at(0.85), 0.75);
        QCOMPARE(LivePulse::opacity_at(1.1), 1.0);
        QCOMPARE(LivePulse::opacity_at(1.4), 0.75);
    }
};

QTEST_MAIN(TestCompactLabel)
#include "tst_compact_label.moc"
