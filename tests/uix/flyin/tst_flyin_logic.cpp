/*
 * Checks the fly-in panel's position and hiding rules on a manual clock, without a scene. Hiding
 * and showing slide slide_x over 0.5 s, and is_hidden() changes only when the slide ends.
 * schedule_hide() puts a wait of 1 s before that slide, which cancel_hide() or an immediate hide
 * removes. Each test makes its own panel with the same sizes, so the expected positions can be
 * compared across tests.
 */
#include "uix/flyin/flyin_panel_logic.h"

#include <QSignalSpy>
#include <QTest>

using namespace brimla::uix;

class TestFlyinLogic : public QObject
{
    Q_OBJECT

    brimla::ManualClock m_clock{1000.0};

    // With these sizes the shown position is 1200 - 230 - 20 = 950. The hidden one is 1200 - 20 =
    // 1180, which leaves just the handle in view.
    std::unique_ptr<FlyinPanelLogic> make_panel()
    {
        auto panel = std::make_unique<FlyinPanelLogic>();
        panel->set_right_edge(1200);
        panel->set_content_width(230);
        panel->set_handle_width(20);
        return panel;
    }

private slots:
    void init() { brimla::Clock::set_default_clock(&m_clock); }
    void cleanup() { brimla::Clock::set_default_clock(nullptr); }

    void starts_shown_with_escape()
    {
        auto p = make_panel();
        QVERIFY(!p->is_hidden());
        QVERIFY(p->esc_enabled());
        QCOMPARE(p->slide_x(), 950.0);
    }

    void hide_slides_then_marks_hidden()
    {
        auto p = make_panel();
        p->hide();
        // The escape key follows the request at once, whereas is_hidden() waits for the end of the
        // slide. The same holds for show() below.
        QVERIFY(!p->esc_enabled());
        m_clock.advance(0.25);
        // Half of the 0.5 s has passed, so the panel is between its two positions and still counts
        // as shown.
        QVERIFY(!p->is_hidden());
        QVERIFY(p->slide_x() > 950.0 && p->slide_x() < 1180.0);
        m_clock.advance(0.26);
        QVERIFY(p->is_hidden());
        QCOMPARE(p->slide_x(), 1180.0);
        p->show();
        QVERIFY(p->esc_enabled());
        m_clock.advance(0.4);
        QVERIFY(p->is_hidden());
        m_clock.advance(0.11);
        QVERIFY(!p->is_hidden());
        QCOMPARE(p->slide_x(), 950.0);
    }

    void schedule_hide_timing_data()
    {
        QTest::addColumn<double>("after_show");
        QTest::addColumn<bool>("scheduled");
        QTest::newRow("0.3 s after show is ignored") << 0.3 << false;
        QTest::newRow("0.6 s after show hides") << 0.6 << true;
    }
    void schedule_hide_timing()
    {
        QFETCH(double, after_show);
        QFETCH(bool, scheduled);
        auto p = make_panel();
        // With true the panel is hidden at once, without a slide, so show() starts from a known
        // state.
        p->hide(true);
        p->show();
        m_clock.advance(after_show);
        p->schedule_hide();
        QCOMPARE(p->hide_pending(), scheduled);
        m_clock.advance(0.99);
        QVERIFY(!p->is_hidden());
        // 0.99 + 0.02 + 0.5 = 1.51 s, just over the 1 s wait plus the 0.5 s slide.
        m_clock.advance(0.02 + 0.5);
        QCOMPARE(p->is_hidden(), scheduled);
    }

    void second_schedule_does_not_postpone()
    {
        auto p = make_panel();
        m_clock.advance(1.0);
        p->schedule_hide();
        m_clock.advance(0.5);
        p->schedule_hide();
        m_clock.advance(0.6);  // 1.1 s after the first request: the slide has begun
        QVERIFY(!p->hide_pending());
        QVERIFY(p->slide_x() > 950.0);
        QVERIFY(!p->is_hidden());
        // Now 1.55 s after the first request. Had the second one restarted the wait, the slide
        // would end only at 2.0 s.
        m_clock.advance(0.45);
        QVERIFY(p->is_hidden());
    }

    void pointer_over_panel_cancels()
    {
        auto p = make_panel();
        m_clock.advance(1.0);
        p->schedule_hide();
        m_clock.advance(0.5);
        p->cancel_hide();
        m_clock.advance(3.0);
        QVERIFY(!p->is_hidden());
        QCOMPARE(p->slide_x(), 950.0);
    }

    void hide_now_clears_pending()
    {
        auto p = make_panel();
        m_clock.advance(1.0);
        p->schedule_hide();
        p->hide(true);
        QVERIFY(p->is_hidden());
        QVERIFY(!p->hide_pending());
        // Nothing may stay queued on the clock, or an old timer could hide the panel again after a
        // later show().
        QCOMPARE(m_clock.pending(), 0);
    }

    void follows_the_right_edge()
    {
        auto p = make_panel();
        p->set_right_edge(800);
        // A new edge moves the panel at once, with no clock step: 800 - 250 = 550 when shown, and
        // 1000 - 20 = 980 when hidden.
        QCOMPARE(p->slide_x(), 550.0);
        p->hide(true);
        p->set_right_edge(1000);
        QCOMPARE(p->slide_x(), 980.0);
    }

    void escape_hides_and_releases_the_key()
    {
        auto p = make_panel();
        QVERIFY(p->on_esc_pressed());
        QVERIFY(!p->esc_enabled());
        m_clock.advance(0.6);
        QVERIFY(p->is_hidden());
        p->toggle();
        QVERIFY(p->esc_enabled());
    }
};

QTEST_GUILESS_MAIN(TestFlyinLogic)
#include "tst_flyin_logic.moc"
