/*
 * Queues requests to add and remove alerts, applies them in call order at a clock frame on the
 * bar's own thread, and keeps screens, height and width in step. An add makes a screen, shows it,
 * raises the bar and acknowledges the message; an answer goes to the source and comes back as a
 * queued removal. Removing the last alert sinks the bar, and its screen goes when that animation
 * ends. m_alerts holds the live alerts, m_screens the screens in showing order, m_hiding those
 * sinking with the bar and m_leaving the one sliding out.
 */
#include "views/alerts/popup_alert_view.h"

#include "core/timing/clock.h"
#include "core/util/config_map.h"
#include "core/util/logger.h"
#include "uix/popup/toasts.h"
#include "uix/timing/clock_timer.h"
#include "views/alerts/alert_geometry.h"

#include <QKeyEvent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QThread>

namespace brimla {

namespace {

const QString PREFS_SECTION = QStringLiteral("dashboard_preferences");

// The source's answer to a message: nothing to report (null), sent (true) or a failure.
enum class Answer { Nothing, Sent, Failed };

// Calls the source synchronously and sorts its reply. Only a real bool true counts as sent: false,
// the number 1 or a string is a failure, and null means there is nothing to report.
Answer send_to_source(QObject *source, const QVariantMap &message)
{
    // Looks the exact signature up first, since invokeMethod would print a warning for a missing
    // method.
    if (source->metaObject()->indexOfMethod("send_api_msg(QVariant)") < 0)
        return Answer::Failed;
    QVariant answer;
    const bool called = QMetaObject::invokeMethod(source, "send_api_msg", Qt::DirectConnection,
                                                  Q_RETURN_ARG(QVariant, answer), Q_ARG(QVariant, message));
    if (!called)
        return Answer::Failed;
    if (is_json_null(answer))
        return Answer::Nothing;
    if (answer.typeId() == QMetaType::Bool && answer.toBool())
        return Answer::Sent;
    return Answer::Failed;
}

} // namespace

PopupAlertViewBase::PopupAlertViewBase(QQuickItem *parent)
    : QQuickItem(parent), m_clock(Clock::default_clock()),
      m_minimize_trigger(std::make_unique<ClockTrigger>(m_minimize_time, false, this)),
      m_height_anim(std::make_unique<uix::EasedAnimation>()), m_slide(std::make_unique<uix::EasedAnimation>())
{
    setWidth(alerts::MIN_POPUP_WIDTH);
    setHeight(0);
    connect(m_minimize_trigger.get(), &ClockTrigger::triggered, this, &PopupAlertViewBase::_minimize);
    // The animation drives the item's height, and heightChanged in turn lays out the screens.
    connect(m_height_anim.get(), &uix::EasedAnimation::value_changed, this,
            [this]() { setHeight(m_height_anim->value()); });
    connect(m_height_anim.get(), &uix::EasedAnimation::finished, this,
            &PopupAlertViewBase::on_height_animation_finished);
    connect(m_slide.get(), &uix::EasedAnimation::value_changed, this, &PopupAlertViewBase::layout_screens);
    connect(m_slide.get(), &uix::EasedAnimation::finished, this, &PopupAlertViewBase::finish_transition);
    connect(this, &QQuickItem::widthChanged, this, &PopupAlertViewBase::layout_screens);
    connect(this, &QQuickItem::heightChanged, this, &PopupAlertViewBase::layout_screens);
    connect(this, &QQuickItem::windowChanged, this, [this](QQuickWindow *window) {
        // The unique connection keeps a bar that returns to a former window from being connected
        // to it twice.
        if (window)
            connect(window, &QWindow::widthChanged, this, &PopupAlertViewBase::_adjust_width, Qt::UniqueConnection);
        _adjust_width();
    });
    _configure_display_triggers();
}

PopupAlertViewBase::~PopupAlertViewBase()
{
    // A flush still waiting on the clock must not run on a destroyed bar.
    if (m_flush_id)
        m_clock->cancel(m_flush_id);
    // Takes the event filter off the window.
    on_leave();
}

void PopupAlertViewBase::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    _configure_display_triggers();
    emit settings_changed();
}

void PopupAlertViewBase::set_screen_component(QQmlComponent *component)
{
    if (m_screen_component == component)
        return;
    m_screen_component = component;
    emit screen_component_changed();
}

void PopupAlertViewBase::user_prefs_changed() { _configure_display_triggers(); }

void PopupAlertViewBase::_configure_display_triggers()
{
    // Without settings or preferences both times keep the values they had; 2 and 5 are the
    // fallbacks for missing entries.
    if (m_settings && m_settings->userPrefs()) {
        UserPrefs *prefs = m_settings->userPrefs();
        m_dwell_time = double(prefs->get_pref_int(PREFS_SECTION, QStringLiteral("alerts_dwell_time"), 2));
        m_minimize_time = double(prefs->get_pref_int(PREFS_SECTION, QStringLiteral("alerts_minimize_time"), 5));
    }
    // The dwell step: the alert shown stays the one added last (or the one shown after a
    // removal), so the step changes nothing. A step of no length would spin, so none runs then.
    m_dwell_trigger.reset();
    if (m_dwell_time > 0) {
        m_dwell_trigger = std::make_unique<ClockTrigger>(m_dwell_time, true, this, m_clock);
        m_dwell_trigger->start();
    }
    m_minimize_trigger->set_interval(m_minimize_time);
    emit timing_changed();
}

// ---- adding and removing, at the next frame and in call order -------------------------------

void PopupAlertViewBase::add_alert(const QString &key, const PopupAlertActionPtr &popup_alertaction,
                                   QObject *source, bool high_priority, const QVariant &msg_id,
                                   std::optional<double> timeout)
{
    // Nothing is checked here: a repeated key or a null action is dropped only when the operation
    // runs.
    Operation op;
    op.add = true;
    op.key = key;
    op.action = popup_alertaction;
    op.source = source;
    op.high_priority = high_priority;
    op.msg_id = msg_id;
    op.timeout = timeout;
    enqueue(std::move(op));
}

void PopupAlertViewBase::remove_alert(const QString &key)
{
    Operation op;
    op.add = false;
    op.key = key;
    enqueue(std::move(op));
}

// May be called from other threads. Only the call that finds no flush armed arms one, so three
// adds in a row lead to a single flush that handles all three in order.
void PopupAlertViewBase::enqueue(Operation op)
{
    bool arm = false;
    {
        std::lock_guard<std::mutex> lock(m_queue_mutex);
        m_queue.push_back(std::move(op));
        arm = !m_flush_armed;
        m_flush_armed = true;
    }
    if (!arm)
        return;
    // The clock is used from the bar's thread alone; other threads post the arming to its event
    // loop.
    if (QThread::currentThread() == thread())
        arm_flush();
    else
        QMetaObject::invokeMethod(this, [this]() { arm_flush(); }, Qt::QueuedConnection);
}

void PopupAlertViewBase::arm_flush()
{
    m_flush_id = m_clock->schedule(0, this, [this]() {
        m_flush_id = 0;
        flush();
    });
}

void PopupAlertViewBase::flush()
{
    std::deque<Operation> ops;
    {
        std::lock_guard<std::mutex> lock(m_queue_mutex);
        // Swapping the queue out frees the lock before the operations run. An operation whose
        // source calls add_alert would otherwise lock the same mutex twice and hang.
        ops.swap(m_queue);
        // Cleared under the same lock as the swap, so an operation queued from now on arms a new
        // flush and is not left behind.
        m_flush_armed = false;
    }
    // What these operations call in turn (a source that adds an alert) waits for the next frame.
    for (const Operation &op : ops) {
        if (op.add)
            _add_alert(op);
        else
            _remove_alert(op.key);
    }
}

QList<AlertScreenBase *> PopupAlertViewBase::get_active_alerts() const
{
    QList<AlertScreenBase *> screens;
    for (const QPointer<AlertScreenBase> &screen : m_alerts)
        if (screen)
            screens.append(screen);
    return screens;
}

void PopupAlertViewBase::_add_alert(const Operation &op)
{
    // A key that is already live keeps its first alert, and the second gets no acknowledgement.
    // Screens in m_hiding are not searched, so an alert that is sinking away can be added again.
    for (const QPointer<AlertScreenBase> &shown : std::as_const(m_alerts))
        if (shown && shown->key() == op.key)
            return;
    if (!op.action) {
        log_warning("PopupAlertView: no popup alert action for {}", op.key);
        return;
    }
    AlertScreenBase *screen = make_screen();
    // Schedules the screen's own start for the next frame, by which time set_current below has
    // made it the current one.
    screen->setup(op.key, op.action, op.source, op.high_priority, op.msg_id, op.timeout, this);
    m_alerts.append(screen);
    // The bar rises again: screens that were sinking away with it go at once.
    for (const QPointer<AlertScreenBase> &hiding : std::as_const(m_hiding))
        if (hiding)
            take_out(hiding);
    m_hiding.clear();
    m_screens.append(screen);
    // Slides only if there is a screen to slide from. The first alert, or one that replaces
    // screens that were sinking, appears in place, because take_out has cleared m_current.
    set_current(screen, m_current != nullptr);
    emit alerts_changed();
    // Also brings a bar that was already minimized back to its full height.
    _show_alert();
    send_api_alert_msg_ack(op.source, op.msg_id);
    m_minimize_trigger->start();
    _adjust_width();
}

void PopupAlertViewBase::_remove_alert(const QString &key)
{
    AlertScreenBase *screen = nullptr;
    for (qsizetype i = 0; i < m_alerts.size(); ++i) {
        if (m_alerts[i] && m_alerts[i]->key() == key) {
            // One match is enough, since _add_alert keeps the keys unique.
            screen = m_alerts.takeAt(i);
            break;
        }
    }
    // Runs even for an unknown key; the width then comes out of the same messages again.
    _adjust_width();
    if (!screen)
        return;
    emit alerts_changed();
    screen->stop_screen();
    if (m_alerts.isEmpty()) {
        // The last screen stays visible while the bar sinks, and on_height_animation_finished
        // takes it out.
        m_hiding.append(screen);
        _hide();
    } else {
        // Has to come before take_out, which removes the screen from m_screens and clears
        // m_current, and the search for the next screen needs both.
        _show_next_screen(screen);
        take_out(screen);
    }
}

// ---- the screen manager ----------------------------------------------------------------------

AlertScreenBase *PopupAlertViewBase::make_screen()
{
    AlertScreenBase *screen = nullptr;
    // With no component, or one that makes another type, a plain AlertScreenBase is used, so the
    // alert can still be answered and time out.
    if (m_screen_component) {
        // A component made in C++ may have no creation context; the bar's own context then serves.
        QQmlContext *context = m_screen_component->creationContext();
        if (!context)
            context = qmlContext(this);
        QObject *object = m_screen_component->beginCreate(context);
        screen = qobject_cast<AlertScreenBase *>(object);
        if (screen) {
            // The parents are set between beginCreate and completeCreate, so the QML completion
            // handlers already find the bar as parent.
            screen->setParent(this);
            screen->setParentItem(this);
            m_screen_component->completeCreate();
        } else {
            log_error("PopupAlertView: the screen component makes no AlertScreen: {}",
                      m_screen_component->errorString());
            if (object) {
                // beginCreate has to be matched by completeCreate even for an object that is
                // thrown away.
                m_screen_component->completeCreate();
                delete object;
            }
        }
    }
    if (!screen)
        screen = new AlertScreenBase(this);
    // Stays hidden until set_current shows it.
    screen->setVisible(false);
    return screen;
}

void PopupAlertViewBase::take_out(AlertScreenBase *screen)
{
    m_screens.removeAll(screen);
    if (m_current == screen) {
        m_current = nullptr;
        emit current_screen_changed();
    }
    // Already out of m_screens, so finish_transition deletes it when the slide ends.
    if (screen == m_leaving)
        return; // goes once it has slid out
    screen->setVisible(false);
    // Deferred, so that calls of this screen still on the stack can return first.
    screen->deleteLater();
}

void PopupAlertViewBase::_show_next_screen(AlertScreenBase *removed)
{
    // Removing an alert that is not the one shown leaves the current screen as it is.
    if (m_current != removed)
        return;
    const qsizetype at = m_screens.indexOf(removed);
    const qsizetype n = m_screens.size();
    // Goes forward from the removed screen and wraps round: of three screens with the one at index
    // 2 removed, the first candidate is (2 + 1) % 3 = 0.
    for (qsizetype step = 1; step < n; ++step) {
        AlertScreenBase *next = m_screens[(at + step) % n];
        if (next && next != removed) {
            set_current(next, true);
            return;
        }
    }
}

void PopupAlertViewBase::set_current(AlertScreenBase *screen, bool transition)
{
    // Ends a slide still under way, so at most one screen is leaving at a time.
    finish_transition();
    AlertScreenBase *old = m_current;
    if (old == screen)
        return;
    m_current = screen;
    if (old)
        old->on_leave();
    if (screen) {
        screen->setVisible(true);
        screen->on_enter();
    }
    if (transition && old && screen) {
        // Set before the slide starts, because layout_screens uses the slide's value only while a
        // screen is leaving.
        m_leaving = old;
        m_slide->set_value(0);
        m_slide->animate_to(1, TRANSITION_DURATION, QStringLiteral("out_quad"));
    } else if (old) {
        old->setVisible(false);
    }
    layout_screens();
    emit current_screen_changed();
}

// Runs when the slide ends by itself and also when set_current cuts it short; without a leaving
// screen it does nothing.
void PopupAlertViewBase::finish_transition()
{
    if (!m_leaving)
        return;
    m_slide->stop();
    AlertScreenBase *left = m_leaving;
    // Cleared before the layout below, which then puts the current screen at x = 0.
    m_leaving = nullptr;
    left->setVisible(false);
    // A screen in neither list was removed during its slide, and take_out left its deletion to
    // this place. One still listed is only hidden and can be shown again.
    if (!m_screens.contains(left) && !m_hiding.contains(left))
        left->deleteLater();
    layout_screens();
}

void PopupAlertViewBase::layout_screens()
{
    const double w = width();
    const double h = height();
    // p runs from 0 to 1 and the two screens move edge to edge: at a width of 400 and p = 0.25 the
    // current one is at x = 300 and the leaving one at -100.
    const double p = m_leaving ? m_slide->value() : 1.0;
    auto place = [&](AlertScreenBase *screen, double x) {
        screen->setSize(QSizeF(w, h));
        screen->setX(x);
        screen->setY(0);
    };
    if (m_current)
        place(m_current, w * (1.0 - p));
    if (m_leaving)
        place(m_leaving, -w * p);
}

// ---- the bar's size --------------------------------------------------------------------------

void PopupAlertViewBase::_adjust_width()
{
    // Measures the messages of all live alerts, not just the one shown, so moving to another
    // screen needs no new width.
    QStringList messages;
    for (const QPointer<AlertScreenBase> &screen : std::as_const(m_alerts))
        if (screen)
            messages.append(screen->message());
    setWidth(alerts::alert_bar_width(messages, window() ? window()->width() : 0));
}

void PopupAlertViewBase::animate_height(double target, double duration, const QString &easing)
{
    // One animation of the height at a time: the one that runs stops, the new one starts from
    // the height reached.
    m_height_anim->stop();
    m_height_anim->set_value(height());
    // Kept so that target_height can tell where a running animation will end.
    m_height_target = target;
    m_height_anim->animate_to(target, duration, easing);
}

void PopupAlertViewBase::_show_alert()
{
    if (!parentItem())
        log_warning("PopupAlertView: the bar has no parent, so it stays 0 high");
    const double target = parentItem() ? parentItem()->height() * alerts::ALERT_BAR_HEIGHT_URGENT_PCT : 0.0;
    // Replaces a pending Hide goal, so the end of this animation takes no screens out.
    m_height_goal = HeightGoal::Show;
    animate_height(target, SHOW_DURATION, alerts::TRANSITION_STYLE);
}

void PopupAlertViewBase::_minimize()
{
    m_height_goal = HeightGoal::Minimize;
    // A share of the height at this moment, not of the parent's height.
    animate_height(height() * alerts::ALERT_BAR_HEIGHT_NORMAL_PCT, MINIMIZE_DURATION, alerts::TRANSITION_STYLE);
}

void PopupAlertViewBase::_hide()
{
    // A minimize firing during the sinking would replace the Hide goal, and the screens in
    // m_hiding would not be taken out when it ended.
    m_minimize_trigger->cancel();
    m_height_goal = HeightGoal::Hide;
    animate_height(0, HIDE_DURATION, QStringLiteral("linear"));
}

void PopupAlertViewBase::on_height_animation_finished()
{
    if (m_height_goal != HeightGoal::Hide)
        return;
    // Emptied before the loop, since finish_transition keeps a screen that is still listed in
    // m_hiding.
    const QList<QPointer<AlertScreenBase>> hiding = std::exchange(m_hiding, {});
    for (const QPointer<AlertScreenBase> &screen : hiding)
        if (screen)
            take_out(screen);
}

double PopupAlertViewBase::target_height() const
{
    // While an animation runs this is the height it heads for, otherwise the actual one.
    return m_height_anim->running() ? m_height_target : height();
}

bool PopupAlertViewBase::is_animating() const { return m_height_anim->running(); }

// ---- answers ---------------------------------------------------------------------------------

void PopupAlertViewBase::ok_yes_current_alert()
{
    if (m_current)
        m_current->on_ok_yes();
}

void PopupAlertViewBase::no_current_alert()
{
    if (m_current)
        m_current->on_no();
}

void PopupAlertViewBase::send_api_alert_msg(QObject *source, const QString &text)
{
    // An alert without a source, or whose source is gone, is still answered and removed, just
    // without a message.
    if (!source)
        return;
    const QVariantMap message{
        {QStringLiteral("alertmsgReply"),
         QVariantMap{{QStringLiteral("priority"), 1}, {QStringLiteral("message"), text}}}};
    switch (send_to_source(source, message)) {
    case Answer::Nothing:
        break;
    case Answer::Sent:
        log_info("PopupAlertView: Sent Alertmessage {}", text);
        break;
    case Answer::Failed:
        toast(QStringLiteral("Error sending alert reply"));
        break;
    }
}

// Sent as soon as the alert is added, whether or not the user ever answers it.
void PopupAlertViewBase::send_api_alert_msg_ack(QObject *source, const QVariant &msg_id)
{
    if (!source)
        return;
    const QVariantMap message{{QStringLiteral("alertmsgAck"), QVariantMap{{QStringLiteral("id"), msg_id}}}};
    switch (send_to_source(source, message)) {
    case Answer::Nothing:
        break;
    case Answer::Sent:
        log_info("PopupAlertView: Sent Alertmessage ACK");
        break;
    case Answer::Failed:
        toast(QStringLiteral("Error sending alert ack"));
        break;
    }
}

// ---- keys ------------------------------------------------------------------------------------

void PopupAlertViewBase::on_enter()
{
    QQuickWindow *w = window();
    // A repeated call for the same window changes nothing.
    if (!w || m_key_window == w)
        return;
    // Leaves the former window first, or key presses there would go on answering alerts.
    on_leave();
    m_key_window = w;
    w->installEventFilter(this);
}

void PopupAlertViewBase::on_leave()
{
    if (m_key_window)
        m_key_window->removeEventFilter(this);
    m_key_window = nullptr;
}

bool PopupAlertViewBase::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on key presses of the watched window only: K answers OK or YES, N answers NO, which a
    // screen that asks no question ignores.
    if (watched == m_key_window && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_K)
            ok_yes_current_alert();
        else if (key == Qt::Key_N)
            no_current_alert();
    }
    // The key is not swallowed here; the base class decides whether the window still gets it.
    return QQuickItem::eventFilter(watched, event);
}

} // namespace brimla
