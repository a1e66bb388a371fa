/*
 * Shows one slide of a list at a time and slides to another by moving two wrapper items. Each
 * slide sits in a holder of its own, and place_slides() derives every holder's position and
 * visibility from the index, the target and the animation's value. load_slide() sets the target
 * and starts the animation, each step places the holders again, and the end turns the target into
 * the index. A target of -1 means that no slide animation runs; load_slide() and remove_widget()
 * finish a running one before they go on.
 */
#include "dashboard/screen/analysis_carousel.h"

namespace brimla {

CarouselSlidePositions carousel_slide_positions(double width, double progress, const QString &mode)
{
    // "next": everything moves left and the new slide follows from the right edge.
    const double sign = mode == QLatin1String("next") ? -1.0 : 1.0;
    // With width 800 and progress 0.25, "next" puts the leaving slide at -200 and the coming one
    // at 600; otherwise they stand at 200 and -600. At progress 1 the coming slide is at 0.
    const double leaving = sign * width * progress;
    return {leaving, leaving - sign * width};
}

AnalysisCarousel::AnalysisCarousel(QQuickItem *parent) : QQuickItem(parent)
{
    connect(&m_animation, &uix::EasedAnimation::value_changed, this, &AnalysisCarousel::on_animation_step);
    connect(&m_animation, &uix::EasedAnimation::finished, this, &AnalysisCarousel::on_animation_finished);
    connect(&m_animation, &uix::EasedAnimation::running_changed, this, &AnalysisCarousel::animating_changed);
}

void AnalysisCarousel::set_swipe_enabled(bool enabled)
{
    if (m_swipe_enabled == enabled)
        return;
    m_swipe_enabled = enabled;
    emit swipe_enabled_changed();
}

void AnalysisCarousel::set_direction(const QString &direction)
{
    if (m_direction == direction)
        return;
    m_direction = direction;
    emit direction_changed();
}

void AnalysisCarousel::set_loop(bool loop)
{
    if (m_loop == loop)
        return;
    m_loop = loop;
    emit loop_changed();
}

void AnalysisCarousel::set_anim_move_duration(double seconds)
{
    if (m_anim_move_duration == seconds)
        return;
    m_anim_move_duration = seconds;
    emit anim_move_duration_changed();
}

QQuickItem *AnalysisCarousel::current_slide() const
{
    if (m_slides.isEmpty())
        return nullptr;
    if (m_index < 0 || m_index >= m_slides.size())
        return m_slides.first().item;
    return m_slides.at(m_index).item;
}

QList<QQuickItem *> AnalysisCarousel::slides() const
{
    QList<QQuickItem *> out;
    for (const Slide &s : m_slides)
        out << s.item;
    return out;
}

QQuickItem *AnalysisCarousel::holder_of(QQuickItem *slide) const
{
    const int i = index_of(slide);
    return i < 0 ? nullptr : m_slides.at(i).holder.data();
}

int AnalysisCarousel::index_of(QQuickItem *slide) const
{
    if (!slide)
        return -1;
    for (int i = 0; i < m_slides.size(); ++i)
        if (m_slides.at(i).item == slide)
            return i;
    return -1;
}

void AnalysisCarousel::add_widget(QQuickItem *slide)
{
    if (!slide || index_of(slide) >= 0)
        return;
    auto *holder = new QQuickItem(this);
    holder->setSize(size());
    holder->setVisible(false);
    slide->setParentItem(holder);
    m_slides.append(Slide{holder, slide});
    emit slides_changed();
    // The first slide goes through set_index(), which also sends the signals; a later one is only
    // placed, hidden behind the current slide.
    if (m_index < 0)
        set_index(0);
    else
        place_slides();
}

void AnalysisCarousel::remove_widget(QQuickItem *slide)
{
    const int i = index_of(slide);
    if (i < 0)
        return;
    // Finishing moves the index to the slide's target, so only after it does comparing i with the
    // index tell whether the shown slide is the one removed.
    finish_animation();
    const bool was_current = i == m_index;
    Slide removed = m_slides.takeAt(i);
    if (removed.item)
        removed.item->setParentItem(nullptr);
    if (removed.holder)
        removed.holder->deleteLater();
    emit slides_changed();
    if (m_slides.isEmpty()) {
        set_index(-1);
    } else if (was_current) {
        // The slide that takes its place (the last one when the removed one was last) is shown.
        m_index = -1;
        // Without the reset to -1, removing slide 1 of three would set index 1 again, and
        // set_index() would announce no change although another slide is shown.
        set_index(std::min<int>(i, int(m_slides.size()) - 1));
    } else if (i < m_index) {
        set_index(m_index - 1);
    } else {
        place_slides();
    }
}

void AnalysisCarousel::set_index(int index)
{
    QQuickItem *before = current_slide();
    const bool changed = m_index != index;
    m_index = index;
    // The holders are placed before any signal goes out, and slide_loaded comes last, so a handler
    // of current_slide_changed can still connect to it and catch this same change.
    place_slides();
    if (changed)
        emit index_changed();
    if (current_slide() != before || changed)
        emit current_slide_changed();
    if (changed)
        emit slide_loaded(index);
}

void AnalysisCarousel::load_slide(QQuickItem *slide, const QString &mode)
{
    finish_animation();
    const int target = index_of(slide);
    if (m_index < 0 || m_index >= m_slides.size() || target < 0 || target == m_index)
        return;
    m_target = target;
    m_mode = mode;
    // The value still stands at the end of the last slide; without the reset the new slide would
    // first be placed at its final position.
    m_animation.set_value(0);
    place_slides();
    m_animation.animate_to(1, m_anim_move_duration, ANIM_TYPE);
}

void AnalysisCarousel::finish_animation()
{
    if (m_target < 0)
        return;
    m_animation.stop();
    on_animation_finished();
}

void AnalysisCarousel::on_animation_step()
{
    place_slides();
}

void AnalysisCarousel::on_animation_finished()
{
    const int target = m_target;
    // Cleared before set_index(), so that place_slides() puts the new current slide at rest, at x
    // 0.
    m_target = -1;
    if (target >= 0 && target < m_slides.size())
        set_index(target);
    else
        place_slides();
}

void AnalysisCarousel::place_slides()
{
    const CarouselSlidePositions at = carousel_slide_positions(width(), m_animation.value(), m_mode);
    for (int i = 0; i < m_slides.size(); ++i) {
        QQuickItem *holder = m_slides.at(i).holder;
        if (!holder)
            continue;
        holder->setSize(size());
        if (m_target >= 0 && i == m_target) {
            holder->setX(at.coming);
            holder->setVisible(true);
        } else if (i == m_index) {
            holder->setX(m_target >= 0 ? at.leaving : 0);
            holder->setVisible(true);
        } else {
            holder->setX(0);
            holder->setVisible(false);
        }
    }
}

void AnalysisCarousel::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    // A resize during a slide recomputes both offsets from the new width.
    place_slides();
}

} // namespace brimla
