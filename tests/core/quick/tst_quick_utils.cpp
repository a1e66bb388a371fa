#include "core/platform/full_screen.h"
#include "core/quick/esc_key_handler.h"
#include "core/quick/item_tree.h"
#include "core/quick/screen_behavior.h"
#include "core/quick/window_patch.h"
#include "core/util/logger.h"

#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace brimla;

namespace {

// Content that counts how often it is drawn and which keys reach it.
class CountingItem : public QQuickPaintedItem
{
public:
    explicit CountingItem(QQuickItem *parent) : QQuickPaintedItem(parent)
    {
        setFlag(ItemAcceptsInputMethod, false);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    void paint(QPainter *painter) override
    {
        ++paints;
        painter->fillRect(boundingRect(), Qt::red);
    }
    int paints = 0;
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        keys.append(event->key());
        event->accept();
    }
};

// An overlay that records the order in which it is asked.
class Overlay : public EscKeyHandlerBehavior
{
public:
    Overlay(QString name, QStringList *log, bool handles) : m_name(std::move(name)), m_log(log), m_handles(handles) {}
    bool on_esc_pressed(QWindow *, int, quint32, const QString &, int) override
    {
        m_log->append(m_name);
        return m_handles;
    }
    void set_handles(bool h) { m_handles = h; }

private:
    QString m_name;
    QStringList *m_log;
    bool m_handles;
};

class Screen : public ScreenBehavior
{
public:
    QStringList calls;

protected:
    void on_enter() override { calls << "enter"; }
    void on_exit() override { calls << "exit"; }
};

} // namespace

class TestQuickUtils : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickWindow> m_window;
    CountingItem *m_content = nullptr;

private slots:
    void init()
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(400, 300);
        m_content = new CountingItem(m_window->contentItem());
        m_content->setSize(QSizeF(400, 300));
        QQuickItem *root = m_window->contentItem();
        QObject::connect(root, &QQuickItem::widthChanged, m_content, [this, root] { m_content->setWidth(root->width()); });
        QObject::connect(root, &QQuickItem::heightChanged, m_content,
                         [this, root] { m_content->setHeight(root->height()); });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY(m_content->paints > 0);
        m_content->forceActiveFocus();
        QTRY_VERIFY(m_content->hasActiveFocus());
    }
    void cleanup()
    {
        m_window.reset();
        m_content = nullptr;
    }

    void newest_overlay_answers_first()
    {
        QStringList log;
        Overlay menu("menu", &log, true), dialog("dialog", &log, true);
        menu.set_window(m_window.get());
        dialog.set_window(m_window.get());
        menu.enable_esc_handler();
        dialog.enable_esc_handler();
        dialog.enable_esc_handler(); // no double registration

        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(log, (QStringList{"dialog"}));
        QVERIFY(m_content->keys.isEmpty()); // handled: nothing else sees it

        dialog.disable_esc_handler();
        dialog.disable_esc_handler();
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(log, (QStringList{"dialog", "menu"}));
        QVERIFY(m_content->keys.isEmpty());

        menu.disable_esc_handler();
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(m_content->keys, (QList<int>{Qt::Key_Escape}));
    }

    void unhandled_escape_falls_through()
    {
        QStringList log;
        Overlay menu("menu", &log, true), dialog("dialog", &log, false);
        for (Overlay *o : {&menu, &dialog}) {
            o->set_window(m_window.get());
            o->enable_esc_handler();
        }
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(log, (QStringList{"dialog", "menu"}));
        QVERIFY(m_content->keys.isEmpty());

        // Other keys are not the overlays' business.
        QTest::keyClick(m_window.get(), Qt::Key_A);
        QCOMPARE(log.size(), 2);
        QCOMPARE(m_content->keys, (QList<int>{Qt::Key_A}));
    }

    void default_handler_does_not_consume()
    {
        EscKeyHandlerBehavior plain;
        plain.set_window(m_window.get());
        QSignalSpy spy(&plain, &EscKeyHandlerBehavior::esc_pressed);
        plain.enable_esc_handler();
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_content->keys, (QList<int>{Qt::Key_Escape}));
        plain.set_accepts_esc(true);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(m_content->keys.size(), 1);
    }

    void resize_burst_draws_once()
    {
        WindowResizePatch *patch = apply_window_patch(m_window.get());
        QCOMPARE(apply_window_patch(m_window.get()), patch);
        QSignalSpy completed(patch, &WindowResizePatch::resize_completed);
        Logger::clear_history();
        const int before = m_content->paints;
        for (int i = 0; i < 20; ++i) {
            m_window->resize(410 + 10 * i, 305 + 5 * i);
            QTest::qWait(100);
            QVERIFY(patch->paused());
        }
        QCOMPARE(m_content->paints, before);
        QCOMPARE(m_content->size(), QSizeF(400, 300));
        QCOMPARE(completed.count(), 0);
        QTRY_COMPARE(completed.count(), 1);
        QVERIFY(!patch->paused());
        QTRY_COMPARE(m_content->paints, before + 1);
        QTest::qWait(300);
        QCOMPARE(m_content->paints, before + 1);
        QCOMPARE(m_content->size(), QSizeF(600, 400));
        QVERIFY(m_content->hasActiveFocus());

        int detected = 0, done = 0;
        for (const QString &line : Logger::history()) {
            detected += line.contains("DEBUG WindowPatch: Window resize detected - ") ? 1 : 0;
            done += line.contains("DEBUG WindowPatch: Resize operation completed") ? 1 : 0;
        }
        QVERIFY(detected >= 20);
        QCOMPARE(done, 1);
        QVERIFY(Logger::history_text().contains("WindowPatch: Window resize detected - 600x400"));
    }

    void screen_events()
    {
        Screen screen;
        QObject settings;
        QSignalSpy settings_spy(&screen, &ScreenBehavior::settings_changed);
        screen.set_settings(&settings);
        screen.set_settings(&settings);
        QCOMPARE(settings_spy.count(), 1);
        QCOMPARE(screen.settings(), &settings);
        QSignalSpy enter(&screen, &ScreenBehavior::enter), exit(&screen, &ScreenBehavior::exit);
        screen.dispatch_enter();
        screen.dispatch_exit();
        QCOMPARE(screen.calls, (QStringList{"enter", "exit"}));
        QCOMPARE(enter.count(), 1);
        QCOMPARE(exit.count(), 1);
    }

    void full_screen_switching()
    {
        QWindow *w = m_window.get();
        enable_full_screen_mode(w, true);
        QTRY_VERIFY(w->windowStates() & Qt::WindowFullScreen);
        enable_full_screen_mode(w, false, "fake");
        QTRY_VERIFY(!(w->windowStates() & Qt::WindowFullScreen));
        QVERIFY(w->flags() & Qt::FramelessWindowHint);
        enable_full_screen_mode(w, false, "1");
        QTRY_VERIFY(w->windowStates() & Qt::WindowFullScreen);
        enable_full_screen_mode(w, false, "0");
        QTRY_VERIFY(!(w->windowStates() & Qt::WindowFullScreen));
        QVERIFY(!(w->flags() & Qt::FramelessWindowHint));
    }

    void item_tree()
    {
        auto *a = new QQuickItem(m_content);
        a->setObjectName("a");
        auto *b = new CountingItem(a);
        b->setObjectName("b");
        const QList<QQuickItem *> all = walk_item_tree(m_window->contentItem());
        QCOMPARE(all.size(), 4);
        QCOMPARE(all.last(), b);
        QCOMPARE(tree_find_item_class(m_window->contentItem(), QQuickPaintedItem::staticMetaObject),
                 (QList<QQuickItem *>{m_content, b}));
        QCOMPARE(tree_find_item(m_window->contentItem(), "objectName", "a"), a);
    }
};

QTEST_MAIN(TestQuickUtils)
#include "tst_quick_utils.moc"
