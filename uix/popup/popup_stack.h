#pragma once
// The stacking rule of the overlays: a dialog, menu, drop-down or toast that opens while other
// popups are shown stands above all of them and takes the input, in the order they were opened.
//
// Qt Quick Controls puts a popup into its window's overlay item when it opens and takes it out
// when it has closed; the overlay draws and feeds its popups by z first and by that order second,
// and builds a modal popup's dimmer at the popup's z of that moment. So a popup with a z of its own
// would stay above every popup opened after it (and its dimmer under them). The rule decides the z
// itself: as a popup enters the overlay it gets the z one above the highest of the popups already
// there (0 when it is alone), before its dimmer is made, so popup and dimmer move together.
// The wheel goes to the top popup too: with two modal popups shown, Qt Quick Controls 6.4 lets the
// lower one swallow the wheel over the upper one, so the rule hands such a wheel to the window's
// items itself. And Escape: the toolkit's overlays answer it through EscKeyHandler, the one
// opened last first; a popup of Qt's own that closes on Escape (a combo box's list) and stands on
// top is closed by the rule before any of them hears the key.
//
// The rule holds for every popup of a window once one toolkit popup has attached `PopupStack`
// (any use of `PopupStack.level` does that): the toolkit's popups carry it, and the Controls' own
// popups (a combo box's list, a menu) then follow it too. Never give a popup a z by hand.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;
class QQmlEngine;

namespace brimla::uix {

class PopupStackRule;

class PopupStack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PopupStack is an attached property of popups")
    QML_ATTACHED(brimla::uix::PopupStack)
    // Place of the popup in its window's stack while it is shown: 0 the lowest; -1 while closed.
    Q_PROPERTY(int level READ level NOTIFY level_changed)

public:
    explicit PopupStack(QObject* popup);

    static PopupStack* qmlAttachedProperties(QObject* popup);

    int level() const;

    // Puts the rule on the window's overlay (once per window; the overlay is made when missing).
    static void install(QQuickWindow* window);
    // The popups shown in the window, lowest first (empty while the rule is not installed).
    static QList<QObject*> shown_popups(QQuickWindow* window);

signals:
    void level_changed();

private slots:
    // Installs the rule on the window of the popup's parent item, now and whenever it changes.
    void follow_window();

private:
    static void install(QQuickWindow* window, QQmlEngine* engine);
    void use_rule(PopupStackRule* rule);

    QPointer<QObject> m_popup;
    QPointer<QQuickItem> m_parent_item;
    QPointer<PopupStackRule> m_rule;
    QMetaObject::Connection m_window_connection;
    int m_level = -1;
};

// The rule on one overlay item (a child of it, found by name).
class PopupStackRule : public QObject
{
    Q_OBJECT

public:
    explicit PopupStackRule(QQuickItem* overlay);

    static PopupStackRule* of(QQuickWindow* window);

    QList<QObject*> shown_popups() const;
    int level_of(const QObject* popup) const;

signals:
    void stack_changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_children_changed();
    void watch_window();
    bool escape_top(QKeyEvent* event);

    QPointer<QQuickItem> m_overlay;
    QPointer<QQuickWindow> m_window;
    // The popup items in the overlay, in the order they entered it.
    QList<QPointer<QQuickItem>> m_stack;
    bool m_delivering = false;
};

}  // namespace brimla::uix
