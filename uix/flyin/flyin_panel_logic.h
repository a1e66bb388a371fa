/*
 * Gives a view the numbers and states it needs to place a panel at the right edge. The view writes
 * the edge and the two widths, reads slide_x back and calls the methods that show or hide. Both
 * resting positions are computed from these three inputs whenever they are asked for, so only the
 * slide's own value has to be brought up to date after a change.
 */
#pragma once
// Slide and hide timing of the fly-in side panel. Positions are the left edge of the
// sliding part in the coordinates of the panel's parent, whose right edge lies at right_edge.
#include "uix/timing/clock_timer.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimla::uix {

class FlyinPanelLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double right_edge READ right_edge WRITE set_right_edge NOTIFY right_edge_changed)
    Q_PROPERTY(double content_width READ content_width WRITE set_content_width NOTIFY content_width_changed)
    Q_PROPERTY(double handle_width READ handle_width WRITE set_handle_width NOTIFY handle_width_changed)
    Q_PROPERTY(double slide_x READ slide_x NOTIFY slide_x_changed)
    Q_PROPERTY(bool is_hidden READ is_hidden NOTIFY is_hidden_changed)
    Q_PROPERTY(bool esc_enabled READ esc_enabled NOTIFY esc_enabled_changed)
    Q_PROPERTY(bool hide_pending READ hide_pending NOTIFY hide_pending_changed)

public:
    static constexpr double SESSION_HIDE_DELAY = 1.0;
    // Counted from the call of show(), not from the end of its slide.
    static constexpr double MINIMUM_OPEN_TIME = 0.5;
    static constexpr double ANIMATION_DURATION = 0.5;
    static constexpr const char* TRANSITION_STYLE = "in_out_cubic";

    explicit FlyinPanelLogic(QObject* parent = nullptr);

    double right_edge() const { return m_right_edge; }
    void set_right_edge(double value);
    double content_width() const { return m_content_width; }
    void set_content_width(double value);
    double handle_width() const { return m_handle_width; }
    void set_handle_width(double value);
    double slide_x() const { return m_slide.value(); }
    bool is_hidden() const { return m_hidden; }
    bool esc_enabled() const { return m_esc_enabled; }
    // Read straight from the trigger, so code that starts or cancels it has to emit
    // hide_pending_changed itself.
    bool hide_pending() const { return m_pending_hide.is_pending(); }
    // Goes by the target, not by is_hidden, which still has its old value during a slide.
    double slide_target() const { return m_target_hidden ? hidden_x() : shown_x(); }

    Q_INVOKABLE void show();
    Q_INVOKABLE void hide(bool now = false);
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void schedule_hide();
    Q_INVOKABLE void cancel_hide();
    // Escape: hides (animated) and takes the key.
    Q_INVOKABLE bool on_esc_pressed();

    // With the edge at 800, a content width of 300 and a handle of 20, the panel rests at 480 when
    // shown and at 780 when hidden, where only the handle remains.
    double shown_x() const { return m_right_edge - m_content_width - m_handle_width; }
    double hidden_x() const { return m_right_edge - m_handle_width; }

signals:
    void right_edge_changed();
    void content_width_changed();
    void handle_width_changed();
    void slide_x_changed();
    void is_hidden_changed();
    void esc_enabled_changed();
    void hide_pending_changed();

private:
    void set_hidden(bool hidden);
    void set_esc(bool enabled);
    void follow_edge();
    void slide_done();

    double m_right_edge = 0.0;
    double m_content_width = 0.0;
    double m_handle_width = 20.0;
    // The state last reached; m_target_hidden is the one being moved to. They differ while a slide
    // changes the state.
    bool m_hidden = false;
    // Switched at the start of a show or hide, not when the slide ends.
    bool m_esc_enabled = true;
    bool m_target_hidden = false;
    bool m_has_shown = false;
    double m_last_show = 0.0;
    EasedAnimation m_slide;
    brimla::ClockTrigger m_pending_hide;
};

}  // namespace brimla::uix
