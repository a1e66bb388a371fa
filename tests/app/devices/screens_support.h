#pragma once

// The running application signed in as the demo racer on an in-process dev service, and the
// few gestures the service screens' tests make (a click on an item, a dialog's button by its
// text, a screenshot at either window size).
#include "tests/app/support/dev_app.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace brimla::testing {

inline void click_item(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// A shown button by its text.
inline QQuickItem *shown_button(QQuickItem *item, const QString &text)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = shown_button(child, text))
            return found;
    return nullptr;
}

// The first window size is chosen when the application starts.
inline void use_phone_window(bool phone)
{
    if (phone)
        qputenv("phone", "1");
    else
        qunsetenv("phone");
}

struct SignedInApp
{
    DevServices dev;
    ShownApp shown; // goes before the service it talks to

    bool start(int parts = DevServices::Plain)
    {
        return dev.start(parts) && shown.open(dev.options(&shown.store)) && shown.sign_in();
    }
    QQuickWindow *window() const { return shown.window; }
    QQuickItem *root() const { return shown.root; }
    QQuickItem *find(const QString &name) const { return find_item(shown.root, name); }
    AppMainFrame *frame() const { return shown.frame(); }
    QQuickItem *home() const { return find(QStringLiteral("home_screen")); }
    // Opens a section of the home tab by its bar item.
    void open_section(const QString &label)
    {
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = find(QStringLiteral("section_") + QString(label).replace(' ', '_'))) && item->isVisible());
        click_item(window(), item);
    }
    bool screenshot(const QString &name) const
    {
        QTest::qWait(400);
        return shown.window->grabWindow().save(name + QStringLiteral(".png"));
    }
};

} // namespace brimla::testing
