#pragma once

#include "core/alerts/dashboard_state.h"
#include "core/settings/system_settings.h"
#include "views/alerts/alert_screen.h"

#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace brimla {

class Clock;
class ClockTrigger;
namespace uix {
class EasedAnimation;
}

// The dashboard's alert bar: a strip at the bottom centre of the dashboard, zero high at rest,
// that rises to 80 % of its parent's height to show an alert and shrinks to a quarter of that
// after "alerts_minimize_time" seconds. It holds at most one alert per key and shows one of them
// at a time: the one added last, or after a removal the next one remaining (in the order they
// were added, from the first again after the last). PopupAlertView.qml gives it its look and the
// component of its screens (AlertScreen.qml).
//
// add_alert and remove_alert may be called from any thread: they run on the GUI main loop at its
// next frame (also when called there), in the order of the calls. Everything else runs on the
// main loop. One animation drives the bar's height (show, minimise, hide): a new one stops the
// one that runs and starts from the height reached.
//
// Replies and acknowledgements go to the alert's source, an object with an invokable
// `QVariant send_api_msg(QVariant)` (the alert engine of the dashboard, which discards them):
// {"alertmsgReply": {"priority": 1, "message": text}} and {"alertmsgAck": {"id": message id}}.
class PopupAlertViewBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::SystemSettings *settings READ settings WRITE set_settings NOTIFY settings_changed)
    Q_PROPERTY(QQmlComponent *screen_component READ screen_component WRITE set_screen_component NOTIFY
                   screen_component_changed)
    Q_PROPERTY(int alert_count READ alert_count NOTIFY alerts_changed)
    Q_PROPERTY(brimla::AlertScreenBase *current_screen READ current_screen NOTIFY current_screen_changed)
    Q_PROPERTY(double dwell_time READ dwell_time NOTIFY timing_changed)
    Q_PROPERTY(double minimize_time READ minimize_time NOTIFY timing_changed)

public:
    static constexpr double SHOW_DURATION = 0.5;
    static constexpr double MINIMIZE_DURATION = 1.0;
    static constexpr double HIDE_DURATION = 0.5;
    // The screen manager's slide from one alert to the next.
    static constexpr double TRANSITION_DURATION = 0.4;

    explicit PopupAlertViewBase(QQuickItem *parent = nullptr);
    ~PopupAlertViewBase() override;

    SystemSettings *settings() const { return m_settings; }
    // Reads "alerts_dwell_time" and "alerts_minimize_time" (section "dashboard_preferences").
    // Until it is set the defaults hold (2 and 5 s).
    void set_settings(SystemSettings *settings);
    QQmlComponent *screen_component() const { return m_screen_component; }
    void set_screen_component(QQmlComponent *component);

    // Shows a new alert at the next frame, unless an alert of that key is shown then: the bar
    // rises, the source gets the acknowledgement of msg_id, the minimise timer restarts and the
    // width fits the messages. `timeout`: seconds after which the alert answers "NO REPLY".
    void add_alert(const QString &key, const PopupAlertActionPtr &popup_alertaction, QObject *source = nullptr,
                   bool high_priority = false, const QVariant &msg_id = 0,
                   std::optional<double> timeout = std::nullopt);
    // Removes the alert of that key at the next frame, if it is shown then; after the last one
    // the bar sinks to 0.
    Q_INVOKABLE void remove_alert(const QString &key);
    // The alerts shown, in the order they were added.
    QList<AlertScreenBase *> get_active_alerts() const;
    int alert_count() const { return int(m_alerts.size()); }
    AlertScreenBase *current_screen() const { return m_current; }

    // Answer the alert shown, if any: OK/YES, or NO (for a question).
    Q_INVOKABLE void ok_yes_current_alert();
    Q_INVOKABLE void no_current_alert();
    // While entered, the keys k/K answer OK/YES and n/N answer NO for the alert shown; the key
    // goes on to other listeners. Nothing enters the bar by itself.
    Q_INVOKABLE void on_enter();
    Q_INVOKABLE void on_leave();
    // Reads the two preferences again.
    Q_INVOKABLE void user_prefs_changed();

    // Hands {"alertmsgReply": {"priority": 1, "message": text}} to `send_api_msg` of the source
    // (nothing without one): a null answer reports nothing, true logs "PopupAlertView: Sent
    // Alertmessage <text>", anything else (a source without the method too) toasts "Error
    // sending alert reply".
    void send_api_alert_msg(QObject *source, const QString &text);
    // Hands {"alertmsgAck": {"id": msg_id}} to the source: null, nothing; true, the log line
    // "PopupAlertView: Sent Alertmessage ACK"; anything else, the toast "Error sending alert ack".
    void send_api_alert_msg_ack(QObject *source, const QVariant &msg_id);

    double dwell_time() const { return m_dwell_time; }
    double minimize_time() const { return m_minimize_time; }
    // The height the running animation heads for, or the height when none runs.
    double target_height() const;
    bool is_animating() const;

signals:
    void settings_changed();
    void screen_component_changed();
    void alerts_changed();
    void current_screen_changed();
    void timing_changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Operation
    {
        bool add = true;
        QString key;
        PopupAlertActionPtr action;
        QPointer<QObject> source;
        bool high_priority = false;
        QVariant msg_id;
        std::optional<double> timeout;
    };

    void enqueue(Operation op);
    void arm_flush();
    void flush();
    void _add_alert(const Operation &op);
    void _remove_alert(const QString &key);

    void _configure_display_triggers();
    void _adjust_width();
    void _show_next_screen(AlertScreenBase *removed);
    void _hide();
    void _minimize();
    void _show_alert();
    void on_height_animation_finished();

    AlertScreenBase *make_screen();
    void take_out(AlertScreenBase *screen);
    void set_current(AlertScreenBase *screen, bool transition);
    void layout_screens();
    void finish_transition();
    void animate_height(double target, double duration, const QString &easing);

    Clock *m_clock;
    QPointer<SystemSettings> m_settings;
    QPointer<QQmlComponent> m_screen_component;
    double m_dwell_time = 2;
    double m_minimize_time = 5;

    // The alerts shown (by key, in the order added) and the screen manager's
    // screens (those shown and one still sinking away with the bar).
    QList<QPointer<AlertScreenBase>> m_alerts;
    QList<QPointer<AlertScreenBase>> m_screens;
    QPointer<AlertScreenBase> m_current;
    QPointer<AlertScreenBase> m_leaving; // sliding out
    QList<QPointer<AlertScreenBase>> m_hiding; // taken out once the bar is down

    std::unique_ptr<ClockTrigger> m_minimize_trigger;
    std::unique_ptr<ClockTrigger> m_dwell_trigger;
    std::unique_ptr<uix::EasedAnimation> m_height_anim;
    std::unique_ptr<uix::EasedAnimation> m_slide;
    enum class HeightGoal { Show, Minimize, Hide };
    HeightGoal m_height_goal = HeightGoal::Show;
    double m_height_target = 0;

    std::mutex m_queue_mutex;
    std::deque<Operation> m_queue;
    bool m_flush_armed = false;
    quint64 m_flush_id = 0;

    QPointer<QQuickWindow> m_key_window;
};

} // namespace brimla
