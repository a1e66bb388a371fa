#pragma once
// The dashboard's carousel of pages: one page shown at a time, the next one slid in from the
// side the user asked for. It never starts a swipe of its own; touches go to the pages.
#include "uix/timing/clock_timer.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// Where the two slides of a running slide animation stand, as x offsets from the carousel's
// left edge: the slide leaving and the slide coming in. `progress` runs from 0 to 1; "next"
// brings the new slide in from the right, anything else from the left.
struct CarouselSlidePositions
{
    double leaving = 0;
    double coming = 0;
};
CarouselSlidePositions carousel_slide_positions(double width, double progress, const QString &mode);

class AnalysisCarousel : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // Swipes need a move of 20 px within 200 ms when enabled; when not, no move ever counts.
    Q_PROPERTY(bool swipe_enabled READ swipe_enabled WRITE set_swipe_enabled NOTIFY swipe_enabled_changed)
    Q_PROPERTY(double scroll_distance READ scroll_distance NOTIFY swipe_enabled_changed)
    Q_PROPERTY(double scroll_timeout READ scroll_timeout NOTIFY swipe_enabled_changed)
    Q_PROPERTY(QString direction READ direction WRITE set_direction NOTIFY direction_changed)
    Q_PROPERTY(bool loop READ loop WRITE set_loop NOTIFY loop_changed)
    Q_PROPERTY(double anim_move_duration READ anim_move_duration WRITE set_anim_move_duration NOTIFY anim_move_duration_changed)
    Q_PROPERTY(int index READ index NOTIFY index_changed)
    Q_PROPERTY(QQuickItem *current_slide READ current_slide NOTIFY current_slide_changed)
    Q_PROPERTY(int count READ count NOTIFY slides_changed)
    Q_PROPERTY(bool animating READ animating NOTIFY animating_changed)

public:
    static constexpr double ANIM_MOVE_DURATION = 0.5;
    static inline const QString ANIM_TYPE = QStringLiteral("out_quad");

    explicit AnalysisCarousel(QQuickItem *parent = nullptr);

    bool swipe_enabled() const { return m_swipe_enabled; }
    void set_swipe_enabled(bool enabled);
    double scroll_distance() const { return m_swipe_enabled ? 20 : 10000000; }
    double scroll_timeout() const { return m_swipe_enabled ? 200 : 0; }
    QString direction() const { return m_direction; }
    void set_direction(const QString &direction);
    bool loop() const { return m_loop; }
    void set_loop(bool loop);
    double anim_move_duration() const { return m_anim_move_duration; }
    void set_anim_move_duration(double seconds);
    int index() const { return m_index; }
    // The slide at the index (the first one when the index is out of range), nothing without slides.
    QQuickItem *current_slide() const;
    int count() const { return int(m_slides.size()); }
    bool animating() const { return m_animation.running(); }
    QList<QQuickItem *> slides() const;

    // Appends a slide; the first one becomes the current slide.
    Q_INVOKABLE void add_widget(QQuickItem *slide);
    // Takes a slide out (it is left without a parent item); the index stays on the slide that
    // takes the removed one's place.
    Q_INVOKABLE void remove_widget(QQuickItem *slide);
    // Slides to `slide` ("next": it comes in from the right, "prev": from the left). Nothing
    // happens unless the current slide and the target are both slides and differ.
    Q_INVOKABLE void load_slide(QQuickItem *slide, const QString &mode = QStringLiteral("next"));
    // Ends a running slide animation at once, at its target.
    Q_INVOKABLE void finish_animation();

    // Where a slide's holder stands now (for tests): its x and whether it is shown.
    QQuickItem *holder_of(QQuickItem *slide) const;

signals:
    void swipe_enabled_changed();
    void direction_changed();
    void loop_changed();
    void anim_move_duration_changed();
    void index_changed();
    void current_slide_changed();
    void slides_changed();
    void animating_changed();
    // Every change of the index, with the new index.
    void slide_loaded(int index);

protected:
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    struct Slide
    {
        QPointer<QQuickItem> holder;
        QPointer<QQuickItem> item;
    };
    int index_of(QQuickItem *slide) const;
    void set_index(int index);
    void place_slides();
    void on_animation_step();
    void on_animation_finished();

    QList<Slide> m_slides;
    int m_index = -1;
    int m_target = -1;
    QString m_mode;
    bool m_swipe_enabled = false;
    bool m_loop = true;
    QString m_direction = QStringLiteral("right");
    double m_anim_move_duration = ANIM_MOVE_DURATION;
    uix::EasedAnimation m_animation;
};

} // namespace brimla
