/*
 * Drives the Quick helpers against real windows and looks at what a user would get: which keys
 * arrive, how often content is drawn, which pixels appear. A fixture shows a fresh window before
 * each test, filled with an item that counts paints and notes keys, and small recording subclasses
 * log which virtual hooks are called and when. Resize timing runs on a hand-driven clock, so it
 * depends on no real delay, while answers of the window system are awaited with retrying checks.
 * The graphics tests make their own windows, because a context has to be started ahead before its
 * window is first shown.
 */
#include "core/platform/full_screen.h"
#include "core/quick/esc_key_handler.h"
#include "core/quick/graphics_context_ahead.h"
#include "core/quick/item_tree.h"
#include "core/quick/screen_behavior.h"
#include "core/quick/window_patch.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"

#include <QOpenGLContext>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace brimla;

namespace {

// Content that counts how often it is drawn and which keys reach it.
class CountingItem : public QQuickPaintedItem
{
public:
    // Passing the parent on makes the item both a visual child and an owned one, so it is deleted
    // with that parent. The default of null lets QML create it too.
    explicit CountingItem(QQuickItem *parent = nullptr) : QQuickPaintedItem(parent)
    {
        setFlag(ItemAcceptsInputMethod, false);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    // With a threaded render loop this runs on the render thread while the GUI thread is held for
    // the sync, so a plain counter is enough.
    void paint(QPainter *painter) override
    {
        ++paints;
        painter->fillRect(boundingRect(), Qt::red);
    }
    int paints = 0;
    QList<int> keys;

protected:
    // Accepting ends the key's way here: it is not passed on to parent items. A test can therefore
    // read from the list alone whether a key got past the Esc handlers.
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
    // The log belongs to the test and is shared by its overlays, so one list shows the order
    // across them. It has to outlive them.
    Overlay(QString name, QStringList *log, bool handles) : m_name(std::move(name)), m_log(log), m_handles(handles) {}
    // The name is logged before the answer is given, so an overlay that declines still shows up as
    // asked. True ends the search; false lets the next older overlay be asked.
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

// Notes the size of every resize event the window receives.
class ResizeRecorder : public QObject
{
public:
    // The window has to outlive the recorder, whose destructor still calls it to take the filter
    // off.
    explicit ResizeRecorder(QWindow *window) : m_window(window) { window->installEventFilter(this); }
    ~ResizeRecorder() override { m_window->removeEventFilter(this); }
    // Invalid (-1 x -1) until the first resize event, so a comparison with a real size cannot
    // succeed before one has come.
    QSize last_size;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize)
            last_size = static_cast<QResizeEvent *>(event)->size();
        // False lets the event travel on to filters installed earlier and then to the window; true
        // would hide the resizes from the patch under test.
        return false;
    }

private:
    QWindow *m_window;
};

// The overrides do not call the base versions, so signals seen with this class cannot come from
// the base hooks.
class Screen : public ScreenBehavior
{
public:
    QStringList calls;

protected:
    void on_enter() override { calls << "enter"; }
    void on_exit() override { calls << "exit"; }
};

} // namespace

// The tests share no state through the fixture: init() builds window and content before each test
// function or data row, and cleanup() drops them afterwards.
class TestQuickUtils : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickWindow> m_window;
    // Owned by the window's content item, not by the test. Resetting m_window deletes it and
    // leaves this pointer stale until it is set again.
    CountingItem *m_content = nullptr;

    // A burst of 20 resizes 0.1 s apart on the clock: the content keeps its layout and is
    // not drawn while it lasts, and is laid out and drawn once 0.25 s after the last one.
    static void check_resize_burst(QQuickWindow *window, CountingItem *content, WindowResizePatch *patch,
                                   ManualClock &clock)
    {
        // Connected before the first resize, so a completion that came too early would be counted
        // as well.
        QSignalSpy completed(patch, &WindowResizePatch::resize_completed);
        ResizeRecorder recorder(window); // installed after the patch, so it sees every event first
        const QSizeF before_size = content->size();
        // Set-up may have drawn more than once, so later checks count from this value instead of
        // from zero.
        const int before = content->paints;
        QSize last;
        for (int i = 0; i < 20; ++i) {
            // Runs from 410x305 to 600x400 (410 + 10 * 19 by 305 + 5 * 19). Each size differs from
            // the one before, so each pass causes a real resize event.
            last = QSize(410 + 10 * i, 305 + 5 * i);
            window->resize(last);
            // The recorder's filter and the patch's run within one delivery of the event, so once
            // the size is seen here the patch has handled it too and paused() can be checked
            // directly.
            QTRY_COMPARE(recorder.last_size, last); // the window system's answer, not a wait for time
            QVERIFY(patch->paused());
            clock.advance(0.1);
        }
        // Gives an update that should not have been requested the chance to run before the counts
        // are compared.
        QCoreApplication::processEvents();
        QCOMPARE(content->paints, before);
        QCOMPARE(content->size(), before_size);
        QCOMPARE(completed.count(), 0);
        clock.advance(0.14); // 0.24 s after the last resize
        QVERIFY(patch->paused());
        QCOMPARE(completed.count(), 0);
        // Now 0.1 (the loop's last pass) + 0.14 + 0.02 = 0.26 s since the last resize, just past
        // the 0.25 s limit. No events are processed before the next checks, so completion and the
        // new layout have to happen inside advance().
        clock.advance(0.02);
        QCOMPARE(completed.count(), 1);
        QVERIFY(!patch->paused());
        QCOMPARE(content->size(), QSizeF(last));
        // Drawing waits for the next frame, unlike the layout, hence the retrying check. The
        // further second on the clock then shows that neither a second paint nor a second
        // completion follows.
        QTRY_COMPARE(content->paints, before + 1);
        clock.advance(1.0);
        QCoreApplication::processEvents();
        QCOMPARE(content->paints, before + 1);
        QCOMPARE(completed.count(), 1);
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(400, 300);
        m_content = new CountingItem(m_window->contentItem());
        m_content->setSize(QSizeF(400, 300));
        QQuickItem *root = m_window->contentItem();
        // The item takes its size from the content item through signals, as anchors would do in
        // QML. With m_content as context object, the connections end when it is deleted.
        QObject::connect(root, &QQuickItem::widthChanged, m_content, [this, root] { m_content->setWidth(root->width()); });
        QObject::connect(root, &QQuickItem::heightChanged, m_content,
                         [this, root] { m_content->setHeight(root->height()); });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The first paint has to be over before a test takes its base count, or it would be
        // mistaken for one caused by the resizes.
        QTRY_VERIFY(m_content->paints > 0);
        // Keys sent to the window go to the item with active focus; without it the key lists would
        // stay empty and prove nothing.
        m_content->forceActiveFocus();
        QTRY_VERIFY(m_content->hasActiveFocus());
    }
    void cleanup()
    {
        // Deletes the content along with the window, so the pointer is cleared right after.
        m_window.reset();
        m_content = nullptr;
    }

    void newest_overlay_answers_first()
    {
        QStringList log;
        Overlay menu("menu", &log, true), dialog("dialog", &log, true);
        // The window is set before the handler is enabled, the order kept throughout these tests.
        menu.set_window(m_window.get());
        dialog.set_window(m_window.get());
        menu.enable_esc_handler();
        dialog.enable_esc_handler();
        dialog.enable_esc_handler(); // no double registration

        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(log, (QStringList{"dialog"}));
        QVERIFY(m_content->keys.isEmpty()); // handled: nothing else sees it

        // Disabling twice does no harm: the older overlay stays registered and answers the next
        // Esc.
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
        // Enabled in list order, which makes the dialog the newest. It is asked first and
        // declines, then the menu takes the key, so the content gets nothing.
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

    // The unmodified base class emits its signal on both presses; only accepts_esc, off at first,
    // decides whether the key is used up. The content therefore gets the first Esc and not the
    // second.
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
        ManualClock clock;
        WindowResizePatch *patch = apply_window_patch(m_window.get(), &clock);
        // Applying the patch again returns the existing one, and leaving out the clock the second
        // time does not replace the one already set.
        QCOMPARE(apply_window_patch(m_window.get()), patch);
        QCOMPARE(patch->clock(), &clock);
        // Lines logged during set-up would otherwise be counted with those of the burst.
        Logger::clear_history();
        check_resize_burst(m_window.get(), m_content, patch, clock);
        QVERIFY(m_content->hasActiveFocus());

        int detected = 0, done = 0;
        for (const QString &line : Logger::history()) {
            detected += line.contains("DEBUG WindowPatch: Window resize detected - ") ? 1 : 0;
            done += line.contains("DEBUG WindowPatch: Resize operation completed") ? 1 : 0;
        }
        // At least one line for each of the 20 resizes; the window system may report more.
        // Completion is logged exactly once, and the last size asked for, 600x400, has to be among
        // the lines.
        QVERIFY(detected >= 20);
        QCOMPARE(done, 1);
        QVERIFY(Logger::history_text().contains("WindowPatch: Window resize detected - 600x400"));
    }

    // The application's window: an ApplicationWindow loaded from QML by an engine, its
    // content laid out by anchors, the patch installed right after loading.
    void resize_burst_in_an_application_window()
    {
        // Leaves only the engine's window. m_content is gone from here on, so the test works with
        // the item it finds in the QML tree.
        m_window.reset();
        // Has to come before loadData(), which resolves the import of this module.
        qmlRegisterType<CountingItem>("Brimla.Test", 1, 0, "CountingItem");
        QQmlApplicationEngine engine;
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import Brimla.Test
            ApplicationWindow {
                width: 400; height: 300; visible: true
                CountingItem { objectName: "content"; anchors.fill: parent }
            })");
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        ManualClock clock;
        WindowResizePatch *patch = apply_window_patch(window, &clock);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // CountingItem has no Q_OBJECT, so the search matches by object name and by the base class
        // QQuickPaintedItem. The name has to stay unique among such items for the cast to be
        // right.
        auto *content = window->findChild<CountingItem *>("content");
        QVERIFY(content);
        QTRY_VERIFY(content->paints > 0);
        check_resize_burst(window, content, patch, clock);
    }

    void screen_events()
    {
        Screen screen;
        QObject settings;
        QSignalSpy settings_spy(&screen, &ScreenBehavior::settings_changed);
        screen.set_settings(&settings);
        // Setting the same object again is no change and emits nothing, hence the count of one.
        screen.set_settings(&settings);
        QCOMPARE(settings_spy.count(), 1);
        QCOMPARE(screen.settings(), &settings);
        QSignalSpy enter(&screen, &ScreenBehavior::enter), exit(&screen, &ScreenBehavior::exit);
        // Each dispatch call runs the virtual hook and emits the signal itself, so a subclass that
        // replaces the hook cannot silence the signal.
        screen.dispatch_enter();
        screen.dispatch_exit();
        QCOMPARE(screen.calls, (QStringList{"enter", "exit"}));
        QCOMPARE(enter.count(), 1);
        QCOMPARE(exit.count(), 1);
    }

    void full_screen_switching()
    {
        QWindow *w = m_window.get();
        // Without a string the flag decides. In the three calls below the flag stays false and the
        // string decides: "fake" gives a frameless window that is not in the full-screen state,
        // "1" real full screen, "0" a normal window with its frame back.
        enable_full_screen_mode(w, true);
        // The window system changes the state in its own time, so states are awaited, while the
        // flags can be read at once.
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

    // The context made ahead is the one the window renders with; one that cannot be made is
    // dropped and the window renders with its own.
    void graphics_context_ahead_data()
    {
        // Also the expected answer: the test compares handed() and the identity of the contexts
        // with this value.
        QTest::addColumn<bool>("makeable");
        QTest::newRow("the window's format") << true;
        QTest::newRow("one no OpenGL driver makes") << false;
    }
    void graphics_context_ahead()
    {
        QFETCH(bool, makeable);
        if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
            QSKIP("the scene graph does not render with OpenGL here");
        // Already shown: nothing is made for it.
        QCOMPARE(GraphicsContextAhead::start(m_window.get()), nullptr);

        QQuickWindow window;
        window.resize(200, 150);
        window.setColor(QColor(0, 160, 0));
        // Hiding it lets go of its graphics: shown again, the scene graph starts anew.
        window.setPersistentGraphics(false);
        window.setPersistentSceneGraph(false);
        QSurfaceFormat format = window.requestedFormat();
        if (!makeable)
            format.setRenderableType(QSurfaceFormat::OpenVG);
        // Called before show(), as a window already shown gets null. An object comes back even for
        // a format that cannot be made; the failure shows later, in handed() staying false.
        GraphicsContextAhead *ahead = GraphicsContextAhead::start(&window, format);
        QVERIFY(ahead);
        QCOMPARE(ahead->parent(), &window);
        QVERIFY(!ahead->handed());
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(swapped.count() > 0);
        QCOMPARE(ahead->handed(), makeable);
        // Asked only after a frame was swapped, when the scene graph is sure to have its context.
        auto *used = static_cast<QOpenGLContext *>(window.rendererInterface()->getResource(
            &window, QSGRendererInterface::OpenGLContextResource));
        QVERIFY(used);
        QCOMPARE(used == ahead->context(), makeable);
        QCOMPARE(window.grabWindow().pixelColor(100, 75), QColor(0, 160, 0));

        // Hidden and shown again, the window renders on (with the same context).
        QSignalSpy released(&window, &QQuickWindow::sceneGraphInvalidated);
        // The release is awaited before the window is shown again; otherwise the scene graph might
        // not have been torn down and the restart would go untested.
        window.hide();
        QTRY_VERIFY(!window.isExposed());
        QTRY_COMPARE(released.count(), 1);
        // A new colour and a cleared spy tie the checks below to a frame drawn after the restart:
        // green would be a leftover of the first showing.
        window.setColor(QColor(0, 0, 160));
        swapped.clear();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(swapped.count() > 0);
        QCOMPARE(window.grabWindow().pixelColor(100, 75), QColor(0, 0, 160));
        QCOMPARE(window.rendererInterface()->getResource(&window, QSGRendererInterface::OpenGLContextResource) == ahead->context(),
                 makeable);
    }

    // Primed on the worker, the context draws every kind of node the scene graph has as the
    // window's own context draws them: the priming leaves nothing behind in it.
    void primed_context_draws_as_the_windows_own()
    {
        if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
            QSKIP("the scene graph does not render with OpenGL here");
        // The folder is removed with this object, so it has to live until both windows have loaded
        // the picture.
        QTemporaryDir dir;
        // Colour varies in both directions and alpha falls from 255 to 135 (255 - 15 * 8) across
        // the columns, so wrong blending, flipping or filtering would change the pixels.
        QImage picture(16, 16, QImage::Format_ARGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                picture.setPixelColor(x, y, QColor(x * 16, y * 16, 128, 255 - x * 8));
        QVERIFY(picture.save(dir.filePath("picture.png")));
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // Mixes opaque and half-transparent rectangles, a rounded antialiased one with a border, a
        // scaled texture and text. The Window is not visible on creation, which leaves room to
        // start a context first.
        component.setData(QStringLiteral(R"(
            import QtQuick
            Window {
                width: 200; height: 120; color: "#2040a0"
                Rectangle { width: 40; height: 40; color: "#c03020" }
                Rectangle { x: 10; y: 10; width: 60; height: 30; color: "#8000ff00" }
                Rectangle {
                    x: 90; y: 10; width: 60; height: 40; radius: 12; antialiasing: true
                    color: "#e0e0e0"; border.color: "#102030"; border.width: 2
                }
                Image { x: 10; y: 60; width: 48; height: 48; source: "%1" }
                Text { x: 70; y: 70; text: "Lap 1:32.4"; color: "white"; font.pixelSize: 16 }
            })").arg(QUrl::fromLocalFile(dir.filePath("picture.png")).toString()).toUtf8(), QUrl());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));

        // Makes a new window for each call and returns its picture, or a null image if it is not
        // exposed or swaps no frame. primed is written only on success.
        const auto draw = [&component](bool ahead, bool *primed) {
            std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
            GraphicsContextAhead *made = ahead ? GraphicsContextAhead::start(window.get()) : nullptr;
            // Blocks until the worker is done; shown earlier, the window could be exposed before
            // the priming had finished.
            if (made)
                made->made().waitForFinished(); // primed before the expose
            QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()) || !QTest::qWaitFor([&] { return swapped.count() > 0; }))
                return QImage();
            *primed = made && made->primed();
            return window->grabWindow();
        };
        bool primed = false;
        const QImage own = draw(false, &primed);
        // Two failed draws would give equal null images, so the reference is checked first. Pixel
        // (5, 5) lies in the red rectangle only, as the green one starts at (10, 10).
        QVERIFY(!own.isNull());
        QCOMPARE(own.pixelColor(5, 5), QColor("#c03020"));
        const QImage made_ahead = draw(true, &primed);
        // Without this, a window that fell back to its own context would match the reference and
        // prove nothing about priming.
        QVERIFY(primed);
        QCOMPARE(made_ahead, own);
    }

    void item_tree()
    {
        auto *a = new QQuickItem(m_content);
        a->setObjectName("a");
        auto *b = new CountingItem(a);
        b->setObjectName("b");
        const QList<QQuickItem *> all = walk_item_tree(m_window->contentItem());
        // The root counts too: content item, m_content, a and b. Parents come before their
        // children, so b is last.
        QCOMPARE(all.size(), 4);
        QCOMPARE(all.last(), b);
        // Subclasses match as well: both counting items are found through their base class, while
        // the plain item a is left out.
        QCOMPARE(tree_find_item_class(m_window->contentItem(), QQuickPaintedItem::staticMetaObject),
                 (QList<QQuickItem *>{m_content, b}));
        QCOMPARE(tree_find_item(m_window->contentItem(), "objectName", "a"), a);
    }
};

// Creates the application object and runs the private slots in the order they are declared. The
// moc output is included below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestQuickUtils)
#include "tst_quick_utils.moc"
