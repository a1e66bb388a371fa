/*
 * Feeds plain numbers to the pull-to-refresh and load-more logic, without any scene, and counts
 * the emitted signals with QSignalSpy. The pull tests report a distance through scrolled(), whose
 * flag is true while the finger pulls and false on the way back, and then call released(). The
 * load-more tests set the sizes and flags first, move content_y and step the manual clock, since
 * the request comes only after a delay on the default clock.
 */
#include "uix/container/refresh_logic.h"

#include <QSignalSpy>
#include <QTest>

using namespace brimla::uix;

class TestRefreshLogic : public QObject
{
    Q_OBJECT

    brimla::ManualClock m_clock{1000.0};

private slots:
    // Qt Test calls init() before and cleanup() after each test function, so the logic objects,
    // which are locals of the tests, are created and destroyed while the manual clock is the
    // default.
    void init() { brimla::Clock::set_default_clock(&m_clock); }
    void cleanup() { brimla::Clock::set_default_clock(nullptr); }

    void short_pull_dispatches_nothing()
    {
        PullRefreshLogic pull;
        QSignalSpy reloads(&pull, &PullRefreshLogic::reload);
        QCOMPARE(pull.scrolled(30, true), -1.0);
        QCOMPARE(pull.scrolled(60, true), -1.0);
        // Progress is the distance as a share of the threshold of 100, so 60 gives 0.6. Below the
        // threshold scrolled() returns -1.
        QCOMPARE(pull.reload_trigger_progress(), 0.6);
        QVERIFY(!pull.released());
        pull.scrolled(20, false);  // springing back keeps the arrow until inside the bounds
        pull.scrolled(0, false);
        QCOMPARE(pull.reload_trigger_progress(), 0.0);
        QCOMPARE(reloads.count(), 0);
    }

    void long_pull_holds_and_fires_once()
    {
        PullRefreshLogic pull;
        QSignalSpy reloads(&pull, &PullRefreshLogic::reload);
        // The distances pass 100 upwards twice, from 99 to 101 and from 100 to 130, yet the spy
        // must see a single reload for the whole pull.
        for (double d : {50.0, 99.0, 101.0, 150.0, 100.0, 130.0})
            pull.scrolled(d, true);
        // Past the threshold the returned position is held at 100, however far the pull goes.
        QCOMPARE(pull.scrolled(150, true), 100.0);
        QCOMPARE(pull.reload_trigger_progress(), 1.0);
        QVERIFY(pull.reload_pending());
        pull.scrolled(40, true);  // pushing back while armed keeps it armed
        QCOMPARE(pull.reload_trigger_progress(), 1.0);
        QVERIFY(pull.released());
        QCOMPARE(reloads.count(), 1);
        QCOMPARE(pull.reload_trigger_progress(), 0.0);
        // The first release used up the armed state, so a second one returns false and emits
        // nothing.
        QVERIFY(!pull.released());
        QCOMPARE(reloads.count(), 1);
        // A second pull past the threshold is a second crossing.
        pull.scrolled(120, true);
        pull.released();
        QCOMPARE(reloads.count(), 2);
    }

    void load_more_data()
    {
        QTest::addColumn<double>("content_y");
        QTest::addColumn<bool>("more");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("has_rows");
        QTest::addColumn<int>("calls");
        // Content 2000 tall, view 500: the view's bottom is 300 above the end at y 1200.
        QTest::newRow("near the end") << 1200.0 << true << false << true << 1;
        QTest::newRow("loading") << 1200.0 << true << true << true << 0;
        QTest::newRow("no more pages") << 1200.0 << false << false << true << 0;
        // At y 1000 the view's bottom is at 1500, 500 above the end, which is too far; the 300 of
        // the other rows is near enough.
        QTest::newRow("far from the end") << 1000.0 << true << false << true << 0;
        QTest::newRow("no row layout") << 1200.0 << true << false << false << 0;
    }
    void load_more()
    {
        QFETCH(double, content_y);
        QFETCH(bool, more);
        QFETCH(bool, loading);
        QFETCH(bool, has_rows);
        QFETCH(int, calls);
        LoadMoreLogic lm;
        QSignalSpy spy(&lm, &LoadMoreLogic::load_more);
        lm.setProperty("content_height", 2000.0);
        lm.setProperty("view_height", 500.0);
        lm.setProperty("more_content_to_load", more);
        lm.setProperty("loading", loading);
        lm.setProperty("has_rows", has_rows);
        // Both moves happen at the same clock time, so the expected count of 1 also shows that two
        // moves lead to one request.
        lm.set_content_y(content_y - 10);
        lm.set_content_y(content_y);
        // 0.09 s and then 0.11 s lie on either side of the 0.1 s delay.
        m_clock.advance(0.09);
        QCOMPARE(spy.count(), 0);
        m_clock.advance(0.02);
        QCOMPARE(spy.count(), calls);
    }

    void load_more_is_debounced()
    {
        LoadMoreLogic lm;
        QSignalSpy spy(&lm, &LoadMoreLogic::load_more);
        lm.setProperty("content_height", 2000.0);
        lm.setProperty("view_height", 500.0);
        lm.setProperty("more_content_to_load", true);
        // Many scroll steps within 0.1 s: one check, not postponed by the later steps.
        for (int i = 0; i < 10; ++i) {
            lm.set_content_y(1200 + i);
            // Ten steps of 0.009 s make 0.09 s. The 0.02 s below brings the clock to 0.11 s after
            // the first move but only 0.029 s after the last, so a delay restarted by each move
            // would not have run out yet.
            m_clock.advance(0.009);
        }
        QCOMPARE(spy.count(), 0);
        m_clock.advance(0.02);
        QCOMPARE(spy.count(), 1);
        m_clock.advance(1.0);
        QCOMPARE(spy.count(), 1);
    }

    void top_never_asks()
    {
        LoadMoreLogic lm;
        QSignalSpy spy(&lm, &LoadMoreLogic::load_more);
        // Content shorter than the view always has its end in sight, so here only the position at
        // the top can hold the request back.
        lm.setProperty("content_height", 100.0);
        lm.setProperty("view_height", 500.0);
        lm.setProperty("more_content_to_load", true);
        lm.set_content_y(5);
        lm.set_content_y(0);
        m_clock.advance(0.2);
        QCOMPARE(spy.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRefreshLogic)
#include "tst_refresh_logic.moc"
