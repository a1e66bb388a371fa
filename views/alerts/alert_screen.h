#pragma once

#include "core/alerts/dashboard_state.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace brimla {

class Clock;
class ClockTrigger;
class PopupAlertViewBase;

// One alert of the alert bar: the message of a popup alert action over its colour, with an
// optional triangle or octagon, answered with OK (or YES and NO for a question). AlertScreen.qml
// draws it; this base holds what it shows and how it answers. The bar makes the screens.
//
// Answers (each screen answers once): OK/YES sends `ack_msg` ("OK", or "YES" for a question),
// NO sends "NO" (questions only), a timeout sends "NO REPLY"; then the screen hides: its action
// is squelched and the bar removes it. A high-priority message blinks (0.8-s cycle) while the
// screen is the one shown.
class AlertScreenBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key NOTIFY key_changed)
    Q_PROPERTY(QString message READ message NOTIFY message_changed)
    Q_PROPERTY(QVariant timeout READ timeout NOTIFY timeout_changed)
    Q_PROPERTY(QObject *source READ source NOTIFY source_changed)
    Q_PROPERTY(QVariant msg_id READ msg_id NOTIFY msg_id_changed)
    Q_PROPERTY(bool high_priority READ high_priority NOTIFY high_priority_changed)
    Q_PROPERTY(QColor background_color READ background_color NOTIFY colors_changed)
    Q_PROPERTY(QColor shape_color READ shape_color NOTIFY colors_changed)
    Q_PROPERTY(QList<double> shape_vertices READ shape_vertices NOTIFY shape_changed)
    Q_PROPERTY(QList<int> shape_indices READ shape_indices NOTIFY shape_changed)
    Q_PROPERTY(QSizeF message_area_size READ message_area_size WRITE set_message_area_size NOTIFY
                   message_area_size_changed)
    Q_PROPERTY(bool question READ is_question NOTIFY message_changed)
    Q_PROPERTY(bool view_ready READ view_ready NOTIFY view_ready_changed)
    Q_PROPERTY(QString ack_msg READ ack_msg NOTIFY view_ready_changed)
    Q_PROPERTY(double text_alpha READ text_alpha NOTIFY text_alpha_changed)
    Q_PROPERTY(bool blinking READ blinking NOTIFY blinking_changed)

public:
    explicit AlertScreenBase(QQuickItem *parent = nullptr);
    ~AlertScreenBase() override;

    // Set by the bar once, before the screen is shown. The view is set up at the next frame.
    void setup(const QString &key, const PopupAlertActionPtr &action, QObject *source, bool high_priority,
               const QVariant &msg_id, std::optional<double> timeout, PopupAlertViewBase *view);

    QString key() const { return m_key; }
    const PopupAlertActionPtr &popup_alertaction() const { return m_action; }
    // Shows another action (the colours and the message follow it).
    void set_popup_alertaction(const PopupAlertActionPtr &action);
    QString message() const;
    QVariant timeout() const { return m_timeout ? QVariant(*m_timeout) : QVariant(); }
    QObject *source() const { return m_source; }
    QVariant msg_id() const { return m_msg_id; }
    bool high_priority() const { return m_high_priority; }
    PopupAlertViewBase *popup_alert_view() const { return m_view; }

    QColor background_color() const { return m_background_color; }
    QColor shape_color() const { return m_shape_color; }
    QList<double> shape_vertices() const { return m_shape_vertices; }
    QList<int> shape_indices() const { return m_shape_indices; }
    QSizeF message_area_size() const { return m_message_area_size; }
    void set_message_area_size(const QSizeF &size);

    // A message ending in "?" asks YES or NO.
    bool is_question() const;
    bool view_ready() const { return m_view_ready; }
    QString ack_msg() const { return m_ack_msg; }
    double text_alpha() const { return m_text_alpha; }
    bool blinking() const { return m_blinking; }
    bool answered() const { return m_answered; }

    // The OK/YES answer; the NO answer (questions only).
    Q_INVOKABLE void on_ok_yes();
    Q_INVOKABLE void on_no();
    // The screen manager shows the screen (the blinking restarts) or leaves it (the blinking ends
    // with its current cycle).
    void on_enter();
    void on_leave();
    // Ends the blinking at once, the message opaque again.
    void stop_screen();

signals:
    void key_changed();
    void message_changed();
    void timeout_changed();
    void source_changed();
    void msg_id_changed();
    void high_priority_changed();
    void colors_changed();
    void shape_changed();
    void message_area_size_changed();
    void view_ready_changed();
    void text_alpha_changed();
    void blinking_changed();

private:
    void _init_view();
    void _on_alertscreen_timeout();
    void _update_colors();
    void _update_shape();
    void _hide();
    void _send_alert_msg_ok_yes();
    void _send_alert_msg_no();

    void start_blinking();
    void blink_step();
    void set_text_alpha(double alpha);
    void set_blinking(bool on);

    Clock *m_clock;
    QString m_key;
    PopupAlertActionPtr m_action;
    QMetaObject::Connection m_action_connection;
    QPointer<QObject> m_source;
    QVariant m_msg_id;
    bool m_high_priority = false;
    std::optional<double> m_timeout;
    QPointer<PopupAlertViewBase> m_view;

    QColor m_background_color;
    QColor m_shape_color;
    QList<double> m_shape_vertices;
    QList<int> m_shape_indices;
    QSizeF m_message_area_size;

    bool m_view_ready = false;
    QString m_ack_msg = QStringLiteral("OK");
    bool m_answered = false;
    std::unique_ptr<ClockTrigger> m_timeout_trigger;
    quint64 m_init_id = 0;

    // The blink animation: frames on the clock, the alpha read from the time since it started.
    std::unique_ptr<ClockTrigger> m_blink_frame;
    bool m_blinking = false;
    double m_blink_start = 0;
    int m_last_cycle = -1; // the cycle to end with, once the screen was left
    double m_text_alpha = 1.0;
};

} // namespace brimla
